#pragma once
// The Online Operation page of the Preferences sheet: connection retries,
// going offline and keep-alive, priority retrieval, what viewing an
// unretrieved article does offline, and two presets.
#include "dialogs/ConfigPage.h"
#include "toolkit/RadioGroup.h"

class NumEdit;
class TimeParamControl;

class OnlinePage : public ConfigPage {
 public:
  static constexpr int kDialogId = 20668;
  OnlinePage();
  void SaveSettings() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;

 private:
  // The presets change the controls only; nothing is stored before OK.
  void CmOfflineDefaults();
  void CmOnlineDefaults();

  RadioGroup autoViewGroup_;
  NumEdit* retryAttemptsEdit_;
  NumEdit* retryPauseEdit_;
  TimeParamControl* autoDisconnect_;
  TimeParamControl* keepAlive_;
  PrefInt retryAttempts_{kParamOnlineRetryConnectAttempts};
  PrefInt retryPause_{kParamOnlineRetryConnectPause};
  PrefInt retryCloseWinsock_{kParamOnlineRetryConnectCloseWinsock};
  PrefInt autoView_{kParamOnlineAutoView};
  PrefInt priorityTask_{kParamOnlineEnablePriorityTask};
};
