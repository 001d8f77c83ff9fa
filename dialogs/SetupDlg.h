#pragma once
// SetupDlg: the first-run setup (dialog 20660).  Asks for the news and mail
// servers, the e-mail address, the full name and the time zone, and can take
// them (and the list of newsgroups) from another news reader.  The settings
// are written only by OK.
#include <array>
#include <string>

#include "dialogs/ImportSources.h"
#include "dialogs/SettingsImport.h"
#include "toolkit/FDialog.h"

class FEdit;
class TZEdit;

class SetupDlg : public FDialog, public ImportTarget {
 public:
  static constexpr int kResId = 20660;
  static constexpr int kUseInformationId = 101, kNewsServerId = 102, kMailServerId = 103,
                       kEMailId = 104, kFullNameId = 105, kZoneId = 106, kDstCheckId = 107,
                       kWelcomeId = 108, kIntroId = 109;

  explicit SetupDlg(QWidget* parent);

  // ImportTarget.
  QWidget* ImportParent() override { return Window(); }
  bool CopyGroupList() const override { return copyGroups_; }
  void SetImportField(int field, const std::string& value) override;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  bool CanClose() override;

 private:
  void ShowZone();
  void StoreSettings();
  void CmUseInformation();
  void ReportImport(int result, const std::string& missing);

  FEdit* newsServer_;
  FEdit* mailServer_;
  FEdit* eMail_;
  FEdit* fullName_;
  TZEdit* zone_;
  int program_ = kImportNetscape;
  bool copyGroups_ = true;
  // By import field code.
  std::array<FEdit*, kImportFieldCount> fields_;
};

// The first-run step of the main window, after its splash: while no news
// server is configured runs the setup dialog, and when the group database is
// still empty offers to go online for the complete list of groups.  0: the
// user left setup without OK (the main window closes); 1: nothing more to
// do; 2: the user chose to get the list of groups now.
int RunFirstTimeSetup(QWidget* mainWindow);
