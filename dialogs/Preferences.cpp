/*
 * Builds the sheet with its pages, runs it modally and, after OK, has the pages put their changed
 * fields into ParamTable before a single flush. With any other result the edits are dropped
 * together with the pages.
 */
#include "dialogs/Preferences.h"

#include "dialogs/CheckPages.h"
#include "dialogs/DisplayPages.h"
#include "dialogs/OnlinePage.h"
#include "dialogs/PostingPages.h"
#include "dialogs/ProfilePages.h"
#include "foundation/ParamTable.h"
#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyTab.h"

PreferencesSheet::PreferencesSheet(QWidget* parent)
    : sheet_(new TPropertyDialog(parent, kPreferencesDialogId, kPreferencesStyle)) {
  // Each page loads its settings now, so that one never opened writes
  // back nothing.
  sheet_->AddPage("User Profile", new UserPage);
  sheet_->AddPage("System Profile", new SystemPage);
  sheet_->AddPage("Online Operation", new OnlinePage);
  sheet_->AddPage("Navigation", new NavPage);
  sheet_->AddPage("Display", new DisplayPage);
  sheet_->AddPage("Colors", new ColorsPage);
  sheet_->AddPage("Posting", new MessagesPage);
  sheet_->AddPage("Attachments", new AttachmentsPage);
  sheet_->AddPage("Confirmations", new ConfirmationPage);
}

PreferencesSheet::~PreferencesSheet() { delete sheet_; }

int PreferencesSheet::Run() {
  int result = sheet_->RunModal();
  if (result == IDOK) SaveAll();
  return result;
}

// The flush comes after the loop, so that it covers the changes of every page. A page that is not
// a ConfigPage has no SaveSettings and is passed over.
void PreferencesSheet::SaveAll() {
  sheet_->ForEachPage([](TPropertyPage& page) {
    if (auto* config = dynamic_cast<ConfigPage*>(&page)) config->SaveSettings();
  });
  ParamTable::Flush();
}

void ShowPreferences(QWidget* parent) {
  // A local object, so the dialog is deleted even when the flush in Run raises an error.
  PreferencesSheet sheet(parent);
  sheet.Run();
}
