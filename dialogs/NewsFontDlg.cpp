/*
 * Lets the user pick a font in Qt's dialog and translates between QFont and the settings'
 * FontStyle. kFontCommands ties each menu command to its setting, id and caption.
 * ChooseFontSetting() looks the command up, starts NewsFontDlg from the stored style and writes
 * the answer back only after OK.
 */
#include "dialogs/NewsFontDlg.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <cmath>

#include "foundation/ParamTable.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/AppHooks.h"
#include "toolkit/FDialog.h"
#include "toolkit/SafeCall.h"
#include "toolkit/StyleFont.h"

namespace {

struct FontCommand {
  int command;
  int setting;
  int id;
  const char* caption;
};
constexpr FontCommand kFontCommands[] = {
    {CM_BROWSER_FONT, kParamBrowserNormalFont, 20674, "Browser Font"},
    {CM_SUBJECT_FONT, kParamBrowserBoldFont, 20675, "Article Subject Font"},
    {CM_VARIABLE_FONT, kParamArticleVariableFont, 20676, "Variable-Pitch Body Font"},
    {CM_FIXED_FONT, kParamArticleFixedFont, 20677, "Fixed-Pitch Body Font"},
};

const FontCommand* CommandOf(int command) {
  for (const FontCommand& c : kFontCommands)
    if (c.command == command) return &c;
  return nullptr;
}

// Sizes are in tenths of a point, so 10.5 points become 105. A font sized in pixels reports no
// point size, and 100 (10 points) is used instead. Of the font's style only bold and italic are
// carried over.
FontStyle StyleOf(const QFont& font) {
  const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize();
  const int size = points > 0 ? static_cast<int>(std::lround(points * 10)) : 100;
  const int code = (font.bold() ? FontStyle::kBold : 0) | (font.italic() ? FontStyle::kItalic : 0);
  return FontStyle(ToAnsi(font.family()), code, size, MakeColor(0, 0, 0), -1);
}

}  // namespace

std::string FontDialogCaption(int id) {
  // The printer font has no row in kFontCommands, so its id is tested apart.
  if (id == kPrinterFontId) return "Printer Font";
  for (const FontCommand& c : kFontCommands)
    if (c.id == id) return c.caption;
  return std::string();
}

NewsFontDlg::NewsFontDlg(QWidget* parent, const FontStyle& style, int id, bool fixedPitchOnly)
    : parent_(parent), chosen_(style), id_(id), fixedPitchOnly_(fixedPitchOnly) {}

bool NewsFontDlg::Execute() {
  QFontDialog dialog(FontFromStyle(chosen_), parent_);
  // The Help button below needs a button box among the dialog's child widgets, which a native
  // dialog would not offer.
  QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
  if (fixedPitchOnly_) options |= QFontDialog::MonospacedFonts;
  dialog.setOptions(options);
  dialog.setWindowTitle(FromAnsi(FontDialogCaption(id_)));
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    // The slot captures a copy of the id, so it does not depend on this object.
    const int id = id_;
    QObject::connect(help, &QPushButton::clicked, &dialog, [id] { GuardedCall([id] { CallHelpContextHook(id); }); });
  }
  dialog.adjustSize();
  FDialog::CenterWindow(&dialog);
  // On Cancel chosen_ keeps the style the dialog started from.
  if (dialog.exec() != QDialog::Accepted) return false;
  chosen_ = StyleOf(dialog.selectedFont());
  return true;
}

// An unknown command or a cancelled dialog returns false with nothing written. OK stores and
// flushes even when the same font was picked again. Only the fixed-pitch command limits the list
// to monospaced fonts.
bool ChooseFontSetting(QWidget* parent, int command) {
  const FontCommand* c = CommandOf(command);
  if (!c) return false;
  NewsFontDlg dialog(parent, FontStyle(ParamTable::GetString(c->setting)), c->id, command == CM_FIXED_FONT);
  if (!dialog.Execute()) return false;
  ParamTable::SetString(c->setting, dialog.Chosen().ToString());
  ParamTable::Flush();
  return true;
}
