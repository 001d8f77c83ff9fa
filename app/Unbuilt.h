#pragma once
// Features of the program that are not built yet are reached through small
// hooks whose default says so plainly in a message box.  Their commands
// exist and are enabled as they will be.  The program installs the real
// feature in the hook once it exists.
#include <functional>
#include <string>

class QWidget;

// "<feature> is not built yet." in a message box, or the installed hook.
void ShowUnbuilt(const std::string& feature);
// Tests may watch the requests; an empty hook restores the message box.
using UnbuiltHook = std::function<void(const std::string& feature)>;
void SetUnbuiltHook(UnbuiltHook hook);

// The window layout dialog: true when OK was chosen (arrangement and pane
// order hold the choice).
using LayoutDialogHook = std::function<bool(QWidget* owner, int& arrangement, int& paneOrder)>;
void SetLayoutDialogHook(LayoutDialogHook hook);
bool RunLayoutDialog(QWidget* owner, int& arrangement, int& paneOrder);
