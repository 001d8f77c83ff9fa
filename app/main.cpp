// Program entry: the Qt side of the platform hooks around the run.
#include "app/ProgramEntry.h"
#include "platform/ClipboardHost.h"
#include "platform/Cursor.h"
#include "platform/MessageBoxHost.h"
#include "platform/TickSource.h"
#include "platform/qt/QtClipboardHost.h"
#include "platform/qt/QtCursorHost.h"
#include "platform/qt/QtMessageBoxHost.h"
#include "platform/qt/QtTickSource.h"
#include "toolkit/GuardedApplication.h"

namespace {

// The Qt side of the platform hooks, installed for the run.
class QtHooks {
 public:
  QtHooks() {
    InstallMessageBoxHost(&boxes_);
    InstallCursorHost(&cursor_);
    InstallClipboardHost(&clipboard_);
    SetTickSource(&ticks_);
  }
  ~QtHooks() {
    SetTickSource(nullptr);
    InstallClipboardHost(nullptr);
    InstallCursorHost(nullptr);
    InstallMessageBoxHost(nullptr);
  }
  QtHooks(const QtHooks&) = delete;
  QtHooks& operator=(const QtHooks&) = delete;

 private:
  QtMessageBoxHost boxes_;
  QtCursorHost cursor_;
  QtClipboardHost clipboard_;
  QtTickSource ticks_;
};

}  // namespace

int main(int argc, char** argv) {
  // QApplication takes its own options out of argv first.
  GuardedApplication app(argc, argv);
  QtHooks hooks;
  return RunProgram(argc, argv);
}
