#pragma once
// One running copy per user.  The first copy listens on a local socket of
// the user's own (named from the user id, in the user's runtime directory);
// a later start connects to it, asks it to come to the front and ends.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class SingleInstance : public QObject {
 public:
  // The socket path of this user: $XDG_RUNTIME_DIR/vorel-<uid>.sock, else
  // a private directory of the user's under the system's temporary one.
  static QString DefaultName();

  explicit SingleInstance(QString name = DefaultName());
  ~SingleInstance() override;

  // True when another copy answered: it has been asked to come to the front.
  // Otherwise this copy now listens, and `raise` runs on each later start.
  bool AnotherIsRunning();
  void OnRaiseRequest(std::function<void()> raise) { raise_ = std::move(raise); }

  bool Listening() const;

 private:
  bool AskOther();
  void Listen();
  void Accept();

  QString name_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> raise_;
};

// Brings the main window (restored from an icon) and its active dialog to
// the front.
void BringToFront(class QWidget* mainWindow);
