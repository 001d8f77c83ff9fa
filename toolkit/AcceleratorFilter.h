#pragma once
// The one translation of keys into commands.  An application event filter
// sees every key before the widget it is meant for: it walks from that
// widget outward through the parents, and the first level whose table knows
// the key decides (so the same key can mean different commands at two
// levels, and Tab can be a command before it moves the focus).  A key found
// runs its command through the command chain when the command is available,
// and is eaten either way; it also wins over Qt's own shortcuts.
//
// The walk ends at the focused widget's window: a dialog's keys are its own
// (Enter, Escape and the mnemonics), whatever its owner's tables hold.  No
// key is translated while a pop-up (an open menu) has the keyboard.
#include <optional>

class QCoreApplication;
class QKeyEvent;
class QWidget;

// Installs the filter once on the application; GuardedApplication does so.
void InstallAcceleratorFilter(QCoreApplication* app);

// The command the key stands for, seen from `origin`, or nothing.
std::optional<int> TranslateAccelerator(QWidget* origin, const QKeyEvent& key);
