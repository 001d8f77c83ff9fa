#pragma once
// The attachment host of the Linux desktop: saved files open with the
// desktop's default application for their type (QDesktopServices on a file
// URL; no shell is involved), and WM_LAUNCH_FILES goes through the event
// loop to a receiver that launches the files.  The application may give its
// main window as the receiver; without one the host receives them itself.
// The Save Binary Attachment dialog runs over the receiver when it is a
// window and queues its file with the task manager given.
#include <QObject>
#include <memory>

#include "online/AttachmentHost.h"

class TaskMgr;

class DesktopAttachmentHost : public AttachmentHost {
 public:
  // ShellExecute's answer for a file no application takes.
  static constexpr int kNoAssociation = 31;

  explicit DesktopAttachmentHost(QObject* receiver = nullptr, TaskMgr* mgr = nullptr);
  ~DesktopAttachmentHost() override;

  void PostLaunchFiles(RetrieveFilesInfoPtr info) override;
  // The desktop chooses the application when the file is opened; a type
  // that would run as a program has none.
  bool HasApplication(const std::string& path) override;
  bool OpenFile(const std::string& path, int& error) override;
  // Without a task manager there is nothing to save with: no dialog.
  void RunSaveAttachmentDlg(ArticleList& list, const SetN& articles) override;

  QObject* Receiver() const { return receiver_; }

 private:
  class LaunchReceiver;
  std::unique_ptr<QObject> own_;
  QObject* receiver_;
  TaskMgr* mgr_;
};

// Whether the file is of a type that runs when the desktop opens it.
bool IsExecutableType(const std::string& path);

// What the receiver of WM_LAUNCH_FILES does with the event: launches its
// files.  True when the event was one.
bool HandleLaunchFilesEvent(QEvent* event);
