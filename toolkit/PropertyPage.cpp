/*
 * Passes a page's requests on to its sheet or the sheet's strip, with a negative page number
 * standing for the page itself; a page without a sheet ignores them.
 */
#include "toolkit/PropertyPage.h"

#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyTab.h"

TPropertyPage::TPropertyPage(int resId) : FDialog(nullptr, resId) {}

TPropertyPage::TPropertyPage(QWidget* parent, int resId) : FDialog(parent, resId) {}

void TPropertyPage::SelectPage(int n) {
  if (sheet_) sheet_->SelectPage(n < 0 ? index_ : n);
}

void TPropertyPage::NextPage() {
  if (sheet_) sheet_->NextPage();
}

void TPropertyPage::PrevPage() {
  if (sheet_) sheet_->PrevPage();
}

bool TPropertyPage::Validate() { return !Window() || CanClose(); }

void TPropertyPage::SetPageEnabled(int n, bool enabled) {
  if (sheet_ && sheet_->TabStrip()) sheet_->TabStrip()->SetEnabled(n < 0 ? index_ : n, enabled);
}

bool TPropertyPage::IsPageEnabled(int n) const {
  return sheet_ && sheet_->TabStrip() && sheet_->TabStrip()->IsEnabled(n < 0 ? index_ : n);
}

bool TPropertyPage::EvCommand(int id) {
  // Without a sheet, OK and Cancel fall through to the plain dialog's handling.
  if ((id == IDOK || id == IDCANCEL) && sheet_) {
    sheet_->Command(id);
    return true;
  }
  return FDialog::EvCommand(id);
}
