/*
 * Connects the attachment commands to the Qt desktop. PostLaunchFiles queues an event for the
 * receiver, and when the event loop delivers it, HandleLaunchFilesEvent passes the files to
 * LaunchSavedFiles. Files are opened through QDesktopServices after a check of their type, which
 * turns down those that would run. The save dialog needs the task manager given at construction.
 */
#include "online/DesktopAttachmentHost.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMimeDatabase>
#include <QStringList>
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
      // The event still counts as handled after an error, so it isn't passed on to QObject.
      return true;
    }
    return QObject::event(event);
  }
};

bool HandleLaunchFilesEvent(QEvent* event) {
  // The type is checked first because the cast below is valid only for a LaunchFilesEvent.
  if (event->type() != static_cast<QEvent::Type>(WM_LAUNCH_FILES)) return false;
  const RetrieveFilesInfoPtr& info = static_cast<LaunchFilesEvent*>(event)->Info();
  if (info) LaunchSavedFiles(*info);
  return true;
}

// A receiver given by the caller is not owned and must outlive its use here; own_ holds only the
// one made in its absence.
DesktopAttachmentHost::DesktopAttachmentHost(QObject* receiver, TaskMgr* mgr) : receiver_(receiver), mgr_(mgr) {
  if (receiver_ == nullptr) {
    own_ = std::make_unique<LaunchReceiver>();
    receiver_ = own_.get();
  }
}

DesktopAttachmentHost::~DesktopAttachmentHost() = default;

void DesktopAttachmentHost::PostLaunchFiles(RetrieveFilesInfoPtr info) {
  // postEvent takes ownership of the event, so it must be on the heap and must not be deleted
  // here.
  QCoreApplication::postEvent(receiver_, new LaunchFilesEvent(std::move(info)));
}

bool IsExecutableType(const std::string& path) {
  // Types the desktop would run rather than show: programs, scripts,
  // launchers and installers, whatever their mode bits say.
  static const QStringList kRunnable{
      "application/x-executable",     "application/x-sharedlib",       "application/x-pie-executable",
      "application/x-shellscript",    "application/x-desktop",         "application/x-ms-dos-executable",
      "application/x-msdownload",     "application/x-msi",             "application/vnd.microsoft.portable-executable",
      "application/x-java-archive",   "application/java-archive",      "application/x-java-jnlp-file",
      "application/x-perl",           "text/x-python",                 "text/x-python3",
      "application/x-python-bytecode", "application/x-ruby",           "application/x-csh",
      "application/x-appimage",       "application/vnd.appimage",      "application/x-deb",
      "application/vnd.debian.binary-package", "application/x-rpm",    "application/x-flatpak",
      "application/x-bat",            "application/x-msdos-program",   "text/x-script",
      "application/x-executable-script"};
  // The file is judged twice, and inherited types count too, so a type derived from a listed one
  // is also refused.
  QMimeDatabase db;
  const QString name = QFile::decodeName(QByteArray::fromStdString(path));
  // By name and by content: a renamed script is still a script.
  for (const QMimeType& type : {db.mimeTypeForFile(name, QMimeDatabase::MatchExtension),
                                db.mimeTypeForFile(name, QMimeDatabase::MatchContent)})
    for (const QString& runnable : kRunnable)
      if (type.name() == runnable || type.inherits(runnable)) return true;
  return false;
}

// True says only that the type is not a runnable one; whether an application exists shows when
// OpenFile tries.
bool DesktopAttachmentHost::HasApplication(const std::string& path) { return !IsExecutableType(path); }

bool DesktopAttachmentHost::OpenFile(const std::string& path, int& error) {
  // Checked again here, so the refusal doesn't depend on the caller asking HasApplication first.
  if (IsExecutableType(path)) {
    error = kNoAssociation;
    return false;
  }
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))))) return true;
  // openUrl gives no reason for a failure, so each one is reported as a missing association.
  error = kNoAssociation;
  return false;
}

void DesktopAttachmentHost::RunSaveAttachmentDlg(ArticleList& list, const SetN& articles) {
  if (mgr_ == nullptr || articles.IsEmpty()) return;
  // The cast gives null when the receiver is not a widget, as with the host's own one; the dialog
  // then has no parent.
  SaveAttachmentDlg dialog(qobject_cast<QWidget*>(receiver_), *mgr_, list, articles);
  dialog.RunModal();
}
