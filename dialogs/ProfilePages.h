#pragma once
// The User Profile and System Profile pages of the Preferences sheet.
#include "dialogs/ConfigPage.h"

class TZEdit;

class UserPage : public ConfigPage {
 public:
  static constexpr int kDialogId = 20666;
  UserPage();
  void SaveSettings() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;

 private:
  void EnableAuthControls();

  PrefString email_{kParamProfileEMailAddress};
  PrefString fullName_{kParamProfileFullName};
  PrefString organization_{kParamProfileOrganization};
  PrefString replyTo_{kParamProfileReplyTo};
  PrefInt doAuthorization_{kParamProfileDoAuthorization};
  PrefString userName_{kParamProfileUserName};
  PrefInt savePassword_{kParamProfileSavePassword};
  PrefPassword password_{kParamProfilePassword};
};

class SystemPage : public ConfigPage {
 public:
  static constexpr int kDialogId = 20667;
  SystemPage();
  void SaveSettings() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  void EvNotify(int id, Notify what) override;

 private:
  PrefString newsServer_{kParamServersNewsServer};
  PrefString mailServer_{kParamServersMailServer};
  PrefNumberText minutes_{kParamTimeZoneMinutesFromGMT};
  PrefInt observeDst_{kParamTimeZoneObserveDST};
  PrefInt zoneIndex_{kParamTimeZoneTimeZoneName};
  TZEdit* zones_;
  // Only a zone the user picked is a change: the box shows a stored zone it
  // does not know as the nearest one it has.
  bool zoneChosen_ = false;
};
