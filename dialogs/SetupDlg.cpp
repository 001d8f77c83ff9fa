/*
 * Fills the setup dialog from the stored settings, optionally overwrites its edits from another
 * program's files, and writes everything back when the dialog closes with OK. An import runs from
 * CmUseInformation through ImportFromProgram, which calls back into SetImportField, and ends in
 * ReportImport; it changes only the edits, so StoreSettings remains the one place where these
 * settings are written. RunFirstTimeSetup decides whether the dialog is needed and what the main
 * window does next.
 */
#include "dialogs/SetupDlg.h"

#include <cstdlib>
#include <ctime>

#include "database/docview/DocMgr.h"
#include "database/groups/GroupFile.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "toolkit/AppHooks.h"
#include "toolkit/FEdit.h"
#include "toolkit/TZEdit.h"
#include "dialogs/ImportDialogs.h"

namespace {

constexpr int kSetupTextLimit = 100;
constexpr char kSetupCaption[] = "Marivel Setup";

}  // namespace

// The order in fields_ must match the import field codes, because SetImportField uses the code as
// an index. The member is declared after the edits, so their pointers are already set when it is
// filled.
SetupDlg::SetupDlg(QWidget* parent)
    : FDialog(parent, kResId),
      newsServer_(new FEdit(this, kNewsServerId, true, true, kSetupTextLimit)),
      mailServer_(new FEdit(this, kMailServerId, false, true, kSetupTextLimit)),
      eMail_(new FEdit(this, kEMailId, false, false, kSetupTextLimit)),
      fullName_(new FEdit(this, kFullNameId, false, false, kSetupTextLimit)),
      zone_(new TZEdit(this, kZoneId)),
      fields_{newsServer_, mailServer_, eMail_, fullName_} {}

void SetupDlg::SetupWindow() {
  FDialog::SetupWindow();
  FormatDlgItemProductName(kWelcomeId);
  FormatDlgItemProductName(kIntroId);
  FormatDlgItemProductName(IDCANCEL);
  newsServer_->SetText(ParamTable::GetString(kParamServersNewsServer));
  mailServer_->SetText(ParamTable::GetString(kParamServersMailServer));
  eMail_->SetText(ParamTable::GetString(kParamProfileEMailAddress));
  fullName_->SetText(ParamTable::GetString(kParamProfileFullName));
  ShowZone();
}

void SetupDlg::ShowZone() {
  std::string minutes = ParamTable::GetString(kParamTimeZoneMinutesFromGMT);
  // The offset is tested as text because 0 is a valid zone; only a blank entry means that none was
  // stored.
  if (!TrimString(minutes).empty()) {
    zone_->SelectZone(std::atoi(minutes.c_str()), ParamTable::GetInt(kParamTimeZoneTimeZoneName));
    CheckDlgItem(kDstCheckId, ParamTable::GetInt(kParamTimeZoneObserveDST));
    return;
  }
  // No zone of our own yet: start from the system's (TZ).
  tzset();
  // The C library's timezone counts seconds west of UTC, while the dialog wants minutes east:
  // 18000 becomes -300. The name index starts at 0.
  zone_->SelectZone(static_cast<int>(timezone / -60), 0);
  CheckDlgItem(kDstCheckId, daylight ? 1 : 0);
}

bool SetupDlg::EvCommand(int id) {
  if (id != kUseInformationId) return FDialog::EvCommand(id);
  CmUseInformation();
  return true;
}

// Runs when the dialog is about to close with OK; returning false keeps it open.
bool SetupDlg::CanClose() {
  if (!FDialog::CanClose()) return false;
  try {
    StoreSettings();
  } catch (...) {
    // The settings file stays as it was; the dialog stays open with the
    // user's texts.
    ReportCurrentException();
    return false;
  }
  return true;
}

void SetupDlg::StoreSettings() {
  ParamTable::SetString(kParamServersNewsServer, newsServer_->GetText());
  ParamTable::SetString(kParamServersMailServer, mailServer_->GetText());
  ParamTable::SetString(kParamProfileEMailAddress, eMail_->GetText());
  ParamTable::SetString(kParamProfileFullName, fullName_->GetText());
  // Stored as text, which lets ShowZone tell a stored 0 from no entry.
  ParamTable::SetString(kParamTimeZoneMinutesFromGMT, std::to_string(zone_->GetMinutes()));
  ParamTable::SetInt(kParamTimeZoneObserveDST, IsDlgItemChecked(kDstCheckId) ? 1 : 0);
  ParamTable::SetInt(kParamTimeZoneTimeZoneName, zone_->GetZoneIndex());
  ParamTable::Flush();
}

void SetupDlg::SetImportField(int field, const std::string& value) {
  // Codes outside the array are ignored.
  if (field >= 0 && field < kImportFieldCount) fields_[static_cast<std::size_t>(field)]->SetText(value);
}

void SetupDlg::CmUseInformation() {
  AutoInitDlg choice(Window(), program_, copyGroups_);
  int answer = choice.RunModal();
  // Both choices are kept even after Cancel, so the next opening starts from them. copyGroups_
  // must also be set before the import runs, which asks for it through CopyGroupList.
  program_ = choice.Program();
  copyGroups_ = choice.CopyGroups();
  if (answer != IDOK) return;
  std::string missing;
  int result = ImportFromProgram(program_, *this, missing);
  ReportImport(result, missing);
}

void SetupDlg::ReportImport(int result, const std::string& missing) {
  switch (result) {
    case kImportAllFound:
      MessageBoxPrintf(MB_OK | MB_ICONINFORMATION, 0, kSetupCaption,
                       "The setup information has been copied.  Please verify that the "
                       "information is correct.");
      // With the edits filled, Enter now confirms the setup.
      SetDefaultButton(IDOK);
      break;
    case kImportSomeMissing:
      MessageBoxPrintf(MB_OK | MB_ICONINFORMATION, 0, kSetupCaption,
                       "Some of the setup information was missing.  Please make the necessary "
                       "additions.");
      SetDefaultButton(IDOK);
      break;
    case kImportFileMissing:
      MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, kSetupCaption,
                       "Sorry!  Marivel was unable to locate file \"%.350s\", so it cannot use "
                       "the program you selected.",
                       missing.c_str());
      break;
    // A cancelled import needs no message.
    default:
      break;
  }
}

int RunFirstTimeSetup(QWidget* mainWindow) {
  // A server name of blanks only counts as not configured.
  if (!TrimString(ParamTable::GetString(kParamServersNewsServer)).empty()) return 1;
  {
    // The inner block destroys the dialog before the group database is opened and the next
    // question appears.
    SetupDlg setup(mainWindow);
    if (setup.RunModal() != IDOK) return 0;
  }
  GroupFileView groups(GetDocMgr());
  if (!groups.IsEmpty()) return 1;
  int answer = MessageBoxPrintf(
      MB_YESNO | MB_ICONQUESTION, 0, kSetupCaption,
      "The next step in setting up Marivel is to go online and get a complete list of "
      "newsgroups available from your server.\r\n\r\n(This operation could take several "
      "minutes if your server carries many newsgroups, so be patient.)\r\n\r\nGo online now?");
  // Answering No still returns 1, since the settings are already stored and only the group list is
  // put off.
  return answer == IDYES ? 2 : 1;
}
