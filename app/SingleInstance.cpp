/*
 * Settles at start which copy is the running one and later serves the requests of others.
 * AnotherIsRunning first tries AskOther, and only when nobody answers does Listen open the server.
 * Accept collects the bytes of each connection and runs the callback when the raise line is whole.
 * These signals need the event loop, so requests wait until it runs.
 */
#include "app/SingleInstance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>
#include <memory>

#include "toolkit/SafeCall.h"

namespace {
constexpr char kRaise[] = "raise\n";
// Applies to the connection and to the write separately, so asking may take up to twice this long.
constexpr int kAnswerWaitMs = 2000;
// Anything longer is not one of our requests.
constexpr qsizetype kMaxRequest = 64;

// An existing directory makes mkdir fail, which is fine, as the lstat check decides. lstat does
// not follow links, so a symbolic link under that name is refused too. An empty result means there
// is no usable directory.
QString PrivateTempDirectory() {
  QString dir = QDir::tempPath() + QStringLiteral("/vorel-%1").arg(::getuid());
  ::mkdir(QFile::encodeName(dir).constData(), 0700);
  struct stat st;
  // Someone else's directory under that name is not used.
  if (::lstat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::getuid())
    return {};
  ::chmod(QFile::encodeName(dir).constData(), 0700);
  return dir;
}
}  // namespace

QString SingleInstance::DefaultName() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = PrivateTempDirectory();
  QString file = QStringLiteral("vorel-%1.sock").arg(::getuid());
  return dir.isEmpty() ? file : dir + '/' + file;
}

SingleInstance::SingleInstance(QString name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Listening() const { return server_ && server_->isListening(); }

bool SingleInstance::AnotherIsRunning() {
  if (AskOther()) return true;
  Listen();
  return false;
}

bool SingleInstance::AskOther() {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(kAnswerWaitMs)) return false;
  socket.write(kRaise);
  // The write is only buffered, and this start is about to end, so the bytes are pushed out here.
  socket.waitForBytesWritten(kAnswerWaitMs);
  socket.disconnectFromServer();
  return true;
}

void SingleInstance::Listen() {
  server_ = std::make_unique<QLocalServer>();
  // Qt applies the access option when listening begins, so it must be set before listen.
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  // No copy answered: a socket file left by a copy that died is stale.
  QLocalServer::removeServer(name_);
  if (!server_->listen(name_)) {
    // Without the socket the program still runs; it just cannot be found.
    server_.reset();
    return;
  }
  connect(server_.get(), &QLocalServer::newConnection, this, Guarded([this] { Accept(); }));
}

void SingleInstance::Accept() {
  // One signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // The request may come in pieces: it counts once its line is whole.
    auto received = std::make_shared<QByteArray>();
    // The handler shares ownership of the buffer, which therefore lasts as long as the connection
    // to this signal.
    connect(socket, &QLocalSocket::readyRead, this, Guarded([this, socket, received] {
              *received += socket->readAll();
              // If "rai" arrives first, the handler returns and waits; "se\n" then completes the
              // line. More than 64 bytes without it end the connection.
              if (!received->contains(kRaise)) {
                if (received->size() > kMaxRequest) socket->abort();
                return;
              }
              // Without this the next bytes would find the old line again and raise the window
              // twice.
              received->clear();
              if (raise_) raise_();
            }));
  }
}

void BringToFront(QWidget* mainWindow) {
  if (!mainWindow) return;
  // Only a minimized window is restored, so a maximized one keeps its size.
  if (mainWindow->isMinimized()) mainWindow->showNormal();
  mainWindow->raise();
  mainWindow->activateWindow();
  // The dialog is raised after the main window so that it ends up above it.
  if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != mainWindow) {
    modal->raise();
    modal->activateWindow();
  }
}
