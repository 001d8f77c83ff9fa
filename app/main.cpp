// Program entry.  The main window is not built yet: the program opens its
// settings file (writing a complete one on first start) and reports that.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>

#include "foundation/IniAccess.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "platform/ClipboardHost.h"
#include "platform/Cursor.h"
#include "platform/MessageBoxHost.h"
#include "platform/TickSource.h"
#include "platform/qt/QtClipboardHost.h"
#include "platform/qt/QtCursorHost.h"
#include "platform/qt/QtMessageBoxHost.h"
#include "platform/qt/QtTickSource.h"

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
  QApplication app(argc, argv);
  QtHooks hooks;
  try {
    ParamTable::Open(argc > 1 ? argv[1] : nullptr);
  } catch (const std::exception& error) {
    // A fatal error has no window to belong to.
    std::string text = error.what();
    if (text.empty()) text = "A fatal error has occurred.";
    GetMessageBoxHost().Show(nullptr, MB_OK | MB_ICONSTOP, kAppCaption, text);
    return 1;
  }
  std::printf("Vorel: the settings file is %s; the main window is not built yet.\n",
              IniStatics::Instance().path.c_str());
  return 0;
}
