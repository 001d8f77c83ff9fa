#include "online/DesktopAttachmentHost.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include "online/BinaryAttachments.h"
#include "online/LaunchFilesEvent.h"
#include "online/SaveAttachmentDlg.h"

class DesktopAttachmentHost::LaunchReceiver : public QObject {
 public:
  bool event(QEvent* event) override {
    // Qt calls this from the event loop: no error may leave it.
    try {
      if (HandleLaunchFilesEvent(event)) return true;
    } catch (...) {
      return true;
    }
    return QObject::event(event);
  }
};

bool HandleLaunchFilesEvent(QEvent* event) {
  if (event->type() != static_cast<QEvent::Type>(WM_LAUNCH_FILES)) return false;
  const RetrieveFilesInfoPtr& info = static_cast<LaunchFilesEvent*>(event)->Info();
  if (info) LaunchSavedFiles(*info);
  return true;
}

DesktopAttachmentHost::DesktopAttachmentHost(QObject* receiver, TaskMgr* mgr) : receiver_(receiver), mgr_(mgr) {
  if (receiver_ == nullptr) {
    own_ = std::make_unique<LaunchReceiver>();
    receiver_ = own_.get();
  }
}

DesktopAttachmentHost::~DesktopAttachmentHost() = default;

void DesktopAttachmentHost::PostLaunchFiles(RetrieveFilesInfoPtr info) {
  QCoreApplication::postEvent(receiver_, new LaunchFilesEvent(std::move(info)));
}

bool DesktopAttachmentHost::HasApplication(const std::string&) { return true; }

bool DesktopAttachmentHost::OpenFile(const std::string& path, int& error) {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))))) return true;
  error = kNoAssociation;
  return false;
}

void DesktopAttachmentHost::RunSaveAttachmentDlg(ArticleList& list, const SetN& articles) {
  if (mgr_ == nullptr || articles.IsEmpty()) return;
  SaveAttachmentDlg dialog(qobject_cast<QWidget*>(receiver_), *mgr_, list, articles);
  dialog.RunModal();
}
