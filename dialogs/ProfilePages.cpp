/*
 * Edits the user's identity, login, servers and time zone through settings fields. SetupWindow
 * shows the fields, ReadControls takes the controls back, and SaveSettings stores what changed.
 * Two values do not simply follow their controls: the password also depends on the box for
 * remembering it, and the zone is read only after a selection.
 */
#include "dialogs/ProfilePages.h"

#include "toolkit/TZEdit.h"

namespace {
// What the settings file keeps of a text.
constexpr int kAddressLimit = 255;
constexpr int kNameLimit = 79;
}  // namespace

UserPage::UserPage() : ConfigPage(kDialogId) {}

void UserPage::SetupWindow() {
  ConfigPage::SetupWindow();
  SetDlgItemStringLimited(102, email_.Get(), kAddressLimit);
  SetDlgItemStringLimited(101, fullName_.Get(), kNameLimit);
  SetDlgItemStringLimited(104, organization_.Get(), kAddressLimit);
  SetDlgItemStringLimited(103, replyTo_.Get(), kAddressLimit);
  ShowCheck(105, doAuthorization_);
  SetDlgItemStringLimited(106, userName_.Get(), kNameLimit);
  ShowCheck(108, savePassword_);
  SetDlgItemStringLimited(109, password_.Get(), kNameLimit);
  // Needs both boxes already set, as it reads their state from the window and not from the fields.
  EnableAuthControls();
}

bool UserPage::EvCommand(int id) {
  if (id == 105 || id == 108) {
    EnableAuthControls();
    return true;
  }
  return ConfigPage::EvCommand(id);
}

// Two levels: 105 governs the user name and the box 108, while the password needs both boxes. With
// 108 checked but 105 not, the password is disabled too. Only the enabling changes; texts and
// check marks stay.
void UserPage::EnableAuthControls() {
  bool auth = IsDlgItemChecked(105);
  bool remember = auth && IsDlgItemChecked(108);
  for (int id : {107, 106, 108}) EnableDlgItem(id, auth);
  for (int id : {110, 109}) EnableDlgItem(id, remember);
}

bool UserPage::ReadControls() {
  ReadText(102, email_);
  ReadText(101, fullName_);
  ReadText(104, organization_);
  ReadText(103, replyTo_);
  ReadCheck(105, doAuthorization_);
  ReadText(106, userName_);
  ReadCheck(108, savePassword_);
  password_.Set(OneLine(GetDlgItemString(109)));
  return true;
}

void UserPage::SaveSettings() {
  email_.Save();
  fullName_.Save();
  organization_.Save();
  replyTo_.Save();
  doAuthorization_.Save();
  userName_.Save();
  savePassword_.Save();
  // No password stays in the file once remembering it is off.
  if (!savePassword_.Get()) password_.Set(std::string());
  // Must follow the clearing above. If a password was loaded, the empty text differs from it and
  // overwrites the stored one; if none was loaded, nothing is written.
  password_.Save();
}

SystemPage::SystemPage() : ConfigPage(kDialogId), zones_(new TZEdit(this, 103)) {}

void SystemPage::SetupWindow() {
  ConfigPage::SetupWindow();
  SetDlgItemStringLimited(101, newsServer_.Get(), kAddressLimit);
  SetDlgItemStringLimited(102, mailServer_.Get(), kAddressLimit);
  zones_->SelectZone(minutes_.Get(), zoneIndex_.Get());
  ShowCheck(104, observeDst_);
}

void SystemPage::EvNotify(int id, Notify what) {
  // The flag is never reset, so a choice still counts when the page's window is made again.
  if (id == 103 && what == Notify::SelChange) zoneChosen_ = true;
  ConfigPage::EvNotify(id, what);
}

bool SystemPage::ReadControls() {
  ReadText(101, newsServer_);
  ReadText(102, mailServer_);
  if (zoneChosen_) {
    // Minutes and zone index are taken together, so that the stored pair describes the same
    // choice. The index is narrowed because PrefInt holds 16 bits.
    minutes_.Set(zones_->GetMinutes());
    zoneIndex_.Set(static_cast<std::int16_t>(zones_->GetZoneIndex()));
  }
  ReadCheck(104, observeDst_);
  return true;
}

void SystemPage::SaveSettings() {
  newsServer_.Save();
  mailServer_.Save();
  minutes_.Save();
  observeDst_.Save();
  zoneIndex_.Save();
}
