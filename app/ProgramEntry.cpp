/*
 * Builds the running program step by step and turns a failure into a message and an exit code.
 * RunProgram calls StartProgram, which fills a ProgramRun, and enters the event loop only when it
 * got one back. The ProgramRun then owns the objects until RunProgram returns, and its destructor
 * takes them down in a fixed order.
 */
#include "app/ProgramEntry.h"

#include <QApplication>
#include <cstdio>
#include <exception>

#include "app/DataDirectory.h"
#include "app/NewsReaderApp.h"
#include "app/NewsReaderMainWin.h"
#include "app/SingleInstance.h"
#include "app/WriteTest.h"
#include "database/docview/DocMgr.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "platform/MessageBoxHost.h"

namespace {

void ShowFatal(const std::exception& error) {
  std::string text = error.what();
  if (text.empty()) text = "A fatal error has occurred.";
  // No window to belong to: owner none.
  GetMessageBoxHost().Show(nullptr, MB_OK | MB_ICONSTOP, kAppCaption, text);
}

void OpenSettings(const std::vector<std::string>& args) {
  // Only the first argument counts, as the place of the settings; without one the program's data
  // directory is used.
  if (!args.empty()) {
    ParamTable::Open(args[0].c_str());
    return;
  }
  ParamTable::Open(ProgramDataDirectory().c_str());
}

}  // namespace

ProgramRun::ProgramRun() = default;

ProgramRun::~ProgramRun() {
  // The application was built on a reference to the document manager, so it must go first.
  // instance_ is declared first and so is destroyed last, after both.
  app_.reset();
  SetDocMgr(nullptr);
  docMgr_.reset();
}

std::unique_ptr<ProgramRun> StartProgram(const std::vector<std::string>& args, const QString& instanceName,
                                         int& exitCode) {
  auto run = std::make_unique<ProgramRun>();
  run->instance_ = std::make_unique<SingleInstance>(instanceName);
  // This comes before the settings are opened, so a second copy ends without touching them.
  if (run->instance_->AnotherIsRunning()) {
    exitCode = 1;
    return nullptr;
  }
  try {
    OpenSettings(args);
    CheckHomeWritable();
    run->docMgr_ = std::make_unique<DocMgr>();
    run->app_ = std::make_unique<NewsReaderApp>(*run->docMgr_);
    // Reading a parameter needs the table that OpenSettings opened above.
    if (ParamTable::GetInt(kParamDebuggingEnableTrace))
      run->docMgr_->SetTraceSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    run->app_->InitMainWindow();
    run->app_->StartMainWindow();
    // Set last, when there is a main window to raise; a request that arrives without a callback is
    // dropped.
    run->instance_->OnRaiseRequest([] { BringToFront(GetMainWindow()); });
  } catch (const std::exception& error) {
    // The message is shown while run still holds whatever was built; the return then destroys it.
    ShowFatal(error);
    exitCode = 1;
    return nullptr;
  }
  exitCode = 0;
  return run;
}

int RunProgram(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int exitCode = 0;
  std::unique_ptr<ProgramRun> run = StartProgram(args, SingleInstance::DefaultName(), exitCode);
  if (!run) return exitCode;
  // The main window decides when the program ends, not its last window.
  QApplication::setQuitOnLastWindowClosed(false);
  try {
    exitCode = QApplication::exec();
  } catch (const std::exception& error) {
    ShowFatal(error);
    exitCode = 1;
  }
  return exitCode;
}
