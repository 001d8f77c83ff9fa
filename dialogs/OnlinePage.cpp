/*
 * Moves the online settings between storage and controls in three steps. SetupWindow() shows the
 * current values, ReadControls() takes the controls back into the page's members, and
 * SaveSettings() writes those members out, so it relies on ReadControls() having run before. The
 * presets only set controls, and their values go the same way.
 */
#include "dialogs/OnlinePage.h"

#include "dialogs/TimeParamControl.h"
#include "toolkit/NumEdit.h"

namespace {
constexpr int kFiveCharacters = 6;  // the text limit counts one more
constexpr int kOnlineDefaultTimeout = 300;
}  // namespace

// Each TimeParamControl gets two control ids and two settings, so the methods below load, read and
// save the pair as one.
OnlinePage::OnlinePage()
    : ConfigPage(kDialogId),
      autoViewGroup_(this, 101, 3),
      retryAttemptsEdit_(Number(113, 0, 32767, kFiveCharacters)),
      retryPauseEdit_(Number(114, 0, 32767, kFiveCharacters)),
      autoDisconnect_(new TimeParamControl(this, 105, 108, kParamOnlineAutoDisconnect,
                                           kParamOnlineNoActivityTimeout)),
      keepAlive_(new TimeParamControl(this, 106, 109, kParamOnlineSendKeepAliveMsgs,
                                      kParamOnlineKeepAlivePeriod)) {
  KeepNarrow(autoDisconnect_->Edit());
  KeepNarrow(keepAlive_->Edit());
}

void OnlinePage::SetupWindow() {
  ConfigPage::SetupWindow();
  retryAttemptsEdit_->SetValue(retryAttempts_.Get());
  retryPauseEdit_->SetValue(retryPause_.Get());
  ShowCheck(115, retryCloseWinsock_);
  autoDisconnect_->Load();
  keepAlive_->Load();
  ShowCheck(107, priorityTask_);
  autoViewGroup_.Check(autoView_.Get());
}

// True marks the command as handled; ids other than the two preset buttons go on to the base
// class.
bool OnlinePage::EvCommand(int id) {
  switch (id) {
    case 111: CmOfflineDefaults(); return true;
    case 110: CmOnlineDefaults(); return true;
    default: return ConfigPage::EvCommand(id);
  }
}

void OnlinePage::CmOfflineDefaults() {
  autoViewGroup_.Check(1);
  autoDisconnect_->Set(true, 0);
  keepAlive_->Set(false, 0);
  CheckDlgItem(107, 0);
}

// Unlike the offline preset, this one leaves keep-alive as the user has it. The retry controls are
// not touched by either.
void OnlinePage::CmOnlineDefaults() {
  autoViewGroup_.Check(0);
  autoDisconnect_->Set(true, kOnlineDefaultTimeout);
  CheckDlgItem(107, 1);
}

bool OnlinePage::ReadControls() {
  ReadNumber(*retryAttemptsEdit_, retryAttempts_);
  ReadNumber(*retryPauseEdit_, retryPause_);
  ReadCheck(115, retryCloseWinsock_);
  autoDisconnect_->Read();
  keepAlive_->Read();
  ReadCheck(107, priorityTask_);
  ReadRadio(autoViewGroup_, autoView_);
  return true;
}

// A setting added to this page needs its line here, in ReadControls() and in SetupWindow(), or it
// is not stored, not read or not shown.
void OnlinePage::SaveSettings() {
  retryAttempts_.Save();
  retryPause_.Save();
  retryCloseWinsock_.Save();
  autoDisconnect_->Save();
  keepAlive_->Save();
  priorityTask_.Save();
  autoView_.Save();
}
