#pragma once
// What the toolkit asks of the application, which is built on top of it:
// help for a context id, the handling of an error that reached the event
// loop, and the main window.  The application installs its own; until then
// help shows nothing and errors are shown in a plain message box.
#include <exception>
#include <functional>

class QWidget;

using HelpContextHook = std::function<void(int contextId)>;
// An empty hook restores the default (no help).
void SetHelpContextHook(HelpContextHook hook);
void CallHelpContextHook(int contextId);

using ErrorHandlerHook = std::function<void(const std::exception& error)>;
// An empty hook restores the default: the text with the exclamation icon.
void SetErrorHandlerHook(ErrorHandlerHook hook);
// Hands the exception being handled to the error handler.  Call it only
// inside a catch block; it never throws.
void ReportCurrentException() noexcept;

// The window that dialogs without another parent belong to; may be null.
void SetMainWidget(QWidget* window);
QWidget* MainWidget();
