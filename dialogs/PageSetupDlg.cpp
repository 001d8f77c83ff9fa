/*
 * Shows the print settings in a modal dialog and stores them when it is allowed to close.
 * SetupWindow() fills the controls from ParamTable and CanClose() writes them back. The Font
 * button goes its own way through CmFont(), which asks the chooser that was set, or NewsFontDlg if
 * there is none, and writes its setting itself.
 */
#include "dialogs/PageSetupDlg.h"

#include "dialogs/MarginEdit.h"
#include "dialogs/NewsFontDlg.h"
#include "foundation/FontStyle.h"
#include "foundation/ParamTable.h"
#include "toolkit/AppHooks.h"
#include "toolkit/RadioGroup.h"

namespace {

// The ids follow one another: four margins from 101, three page break buttons from 105, three
// field buttons from 108. A fifth margin would run into the radio buttons.
constexpr int kFirstMarginEdit = 101;
constexpr int kFirstPageBreakRadio = 105;
constexpr int kFirstFieldRadio = 108;
constexpr int kFontButton = 111;

// Entry k belongs to margins_[k] and control 101 + k, so the three orders must agree.
constexpr int kMarginParams[4] = {kParamPrintLeftMargin, kParamPrintTopMargin, kParamPrintRightMargin,
                                  kParamPrintBottomMargin};

bool ChooseWithDialog(QWidget* parent, FontStyle& style) {
  NewsFontDlg dialog(parent, style, kPrinterFontId, false);
  if (!dialog.Execute()) return false;
  style = dialog.Chosen();
  return true;
}

// Built on first use, so a chooser can be set even during static initialisation. An empty function
// stands for the default dialog.
PrinterFontChooser& Chooser() {
  static PrinterFontChooser chooser;
  return chooser;
}

}  // namespace

void SetPrinterFontChooser(PrinterFontChooser chooser) { Chooser() = std::move(chooser); }

PageSetupDlg::PageSetupDlg(QWidget* parent)
    : FDialog(parent, kPageSetupDlg),
      fields_(std::make_unique<RadioGroup>(this, kFirstFieldRadio, 3)),
      pageBreaks_(std::make_unique<RadioGroup>(this, kFirstPageBreakRadio, 3)) {
  for (int k = 0; k < 4; ++k) margins_[k] = new MarginEdit(this, kFirstMarginEdit + k);
}

// Defined here, where RadioGroup is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
PageSetupDlg::~PageSetupDlg() = default;

void PageSetupDlg::SetupWindow() {
  FDialog::SetupWindow();
  for (int k = 0; k < 4; ++k)
    margins_[k]->SetMargin(static_cast<std::uint16_t>(ParamTable::GetInt(kMarginParams[k])));
  fields_->Check(ParamTable::GetInt(kParamPrintFields));
  pageBreaks_->Check(ParamTable::GetInt(kParamPrintPageBreaks));
}

bool PageSetupDlg::EvCommand(int id) {
  if (id == kFontButton) {
    CmFont();
    return true;
  }
  return FDialog::EvCommand(id);
}

bool PageSetupDlg::CanClose() {
  // When the base class refuses to close, none of the settings below is written.
  if (!FDialog::CanClose()) return false;
  for (int k = 0; k < 4; ++k) ParamTable::SetInt(kMarginParams[k], margins_[k]->GetMargin());
  // A negative result of GetChecked() is stored as 0.
  ParamTable::SetInt(kParamPrintFields, std::max(0, fields_->GetChecked()));
  ParamTable::SetInt(kParamPrintPageBreaks, std::max(0, pageBreaks_->GetChecked()));
  ParamTable::Flush();
  return true;
}

void PageSetupDlg::CmFont() {
  FontStyle style(ParamTable::GetString(kParamPrintFont));
  const PrinterFontChooser& chooser = Chooser();
  bool chosen = chooser ? chooser(Window(), style) : ChooseWithDialog(Window(), style);
  if (!chosen) return;
  // The default dialog returns black already; a chooser set from outside may not.
  style.SetColour(0);
  ParamTable::SetString(kParamPrintFont, style.ToString());
}

void ShowPageSetup() {
  PageSetupDlg dialog(MainWidget());
  dialog.RunModal();
}
