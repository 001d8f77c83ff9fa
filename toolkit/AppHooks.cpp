/*
 * Holds three process-wide slots, a help callback, an error callback and the main window, each in
 * a function-local static created on first use. A caught exception goes through
 * ReportCurrentException to HandOn, which picks the installed handler or the message box and stops
 * whatever that throws in turn.
 */
#include "toolkit/AppHooks.h"

#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

#include "foundation/MessageBox.h"
#include "foundation/XError.h"

namespace {

HelpContextHook& HelpHook() {
  static HelpContextHook hook;
  return hook;
}

ErrorHandlerHook& ErrorHook() {
  static ErrorHandlerHook hook;
  return hook;
}

QPointer<QWidget>& MainWidgetRef() {
  // QPointer turns null when the window is destroyed, so no dangling pointer is handed out.
  static QPointer<QWidget> window;
  return window;
}

void ShowError(const std::exception& error) {
  MessageBoxText(MB_OK | MB_ICONEXCLAMATION, 0, nullptr, error.what());
}

void HandOn(const std::exception& error) noexcept {
  try {
    if (ErrorHook())
      ErrorHook()(error);
    else
      ShowError(error);
  } catch (const std::exception& again) {
    // The handler itself failed: there is no one left to tell but the console.
    std::fprintf(stderr, "Error while reporting an error: %s\n", again.what());
  } catch (...) {
    std::fprintf(stderr, "Error while reporting an error\n");
  }
}

}  // namespace

void SetHelpContextHook(HelpContextHook hook) { HelpHook() = std::move(hook); }

void CallHelpContextHook(int contextId) {
  if (HelpHook()) HelpHook()(contextId);
}

void SetErrorHandlerHook(ErrorHandlerHook hook) { ErrorHook() = std::move(hook); }

void ReportCurrentException() noexcept {
  try {
    // Rethrows the exception in flight to sort it by type; with none being handled, a bare throw
    // ends the program.
    throw;
  } catch (const std::exception& error) {
    HandOn(error);
  } catch (...) {
    HandOn(std::runtime_error("Unknown exception"));
  }
}

void SetMainWidget(QWidget* window) { MainWidgetRef() = window; }

QWidget* MainWidget() { return MainWidgetRef().data(); }
