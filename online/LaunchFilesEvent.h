#pragma once
// WM_LAUNCH_FILES: the request to the main window to open saved attachment
// files, posted by the file-saving task so that no program starts inside
// the task's own step.  The event owns its share of the info.
#include <QEvent>

#include "online/RetrieveFilesInfo.h"

enum : int { WM_LAUNCH_FILES = 0x0411 };

class LaunchFilesEvent : public QEvent {
 public:
  explicit LaunchFilesEvent(RetrieveFilesInfoPtr info)
      : QEvent(static_cast<QEvent::Type>(WM_LAUNCH_FILES)), info_(std::move(info)) {}
  const RetrieveFilesInfoPtr& Info() const { return info_; }

 private:
  RetrieveFilesInfoPtr info_;
};
