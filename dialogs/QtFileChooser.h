#pragma once
// The file dialog a user sees: Qt's own (not the desktop's native one, so
// that a chosen name is checked before the dialog closes and a Help button
// and the dialog's extra controls can be added).
class FileDialogSession;

// True when a name was accepted.
bool RunQtFileDialog(FileDialogSession& session);
