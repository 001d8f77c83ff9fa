#pragma once
// What the attachment code asks of the windows and the desktop: the launch
// message to the main window, the desktop's file associations, and the
// Save Binary Attachment dialog.  The application implements it; tests
// script it.  Without a host nothing is launched.
#include <memory>
#include <string>

#include "online/RetrieveFilesInfo.h"

class AttachmentHost {
 public:
  virtual ~AttachmentHost() = default;
  // WM_LAUNCH_FILES: the main window launches the info's files later, from
  // its message loop (LaunchSavedFiles).
  virtual void PostLaunchFiles(RetrieveFilesInfoPtr info) = 0;
  // Whether the desktop has an application that opens the file.
  virtual bool HasApplication(const std::string& path) = 0;
  // Opens the file with that application; false with an error number when
  // it could not be started.
  virtual bool OpenFile(const std::string& path, int& error) = 0;
  // The Save Binary Attachment dialog over the articles.
  virtual void RunSaveAttachmentDlg(ArticleList& /*list*/, const SetN& /*articles*/) {}
};

// Installed by the program entry (and tests); null: none.
void SetAttachmentHost(AttachmentHost* host);
AttachmentHost* GetAttachmentHost();
