#pragma once
// The window text of a dialog control, whatever widget stands for it, as the
// program's bytes.  Multi-line edits give and take CR LF line ends; labels
// keep the text as set, '&' mnemonics included.
#include <string>

class QWidget;

std::string GetControlText(const QWidget* control);
void SetControlText(QWidget* control, const std::string& text);

// The text with its mnemonic marks taken out ("&&" becomes "&").
std::string StripMnemonic(const std::string& text);

// The control id a dialog description gave a widget; -1 for none.
int DlgIdOf(const QWidget* widget);
void SetDlgIdOf(QWidget* widget, int id);

// Statics that show outside text mark it so that '&' stays a plain '&'.
void SetNoPrefix(QWidget* label, bool noPrefix);
