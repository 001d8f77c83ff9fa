#include "dialogs/TimeParamControl.h"

#include <QAbstractButton>

#include "dialogs/ConfigPage.h"
#include "toolkit/FDialog.h"
#include "toolkit/NumEdit.h"

namespace {
// Five characters: the text limit counts one more.
constexpr int kSecondsTextLimit = 6;
}  // namespace

TimeParamControl::TimeParamControl(FDialog* dialog, int boxId, int editId, int onIndex,
                                   int numberIndex)
    : DlgControl(dialog, boxId),
      edit_(new NumEdit(dialog, editId, false, 0, 32767, kSecondsTextLimit)),
      on_(onIndex),
      number_(numberIndex) {}

void TimeParamControl::Load() { Show(on_.Get() != 0, number_.Get()); }

void TimeParamControl::Set(bool on, int number) { Show(on, number); }

void TimeParamControl::Show(bool on, int number) {
  Dialog()->CheckDlgItem(Id(), on ? 1 : 0);
  Dialog()->EnableDlgItem(edit_->Id(), on);
  edit_->SetValue(number);
}

bool TimeParamControl::EvNotify(Notify what) {
  if (what != Notify::Clicked) return false;
  CmClicked();
  return true;
}

void TimeParamControl::CmClicked() {
  bool on = Dialog()->IsDlgItemChecked(Id());
  // The focus must not stay in an edit that is about to be disabled.
  if (!on && Widget()) Dialog()->FocusControl(Widget());
  Dialog()->EnableDlgItem(edit_->Id(), on);
}

void TimeParamControl::Read() {
  ConfigPage::TakeCheck(Dialog()->IsDlgItemChecked(Id()), on_);
  ConfigPage::ReadNumber(*edit_, number_);
}

void TimeParamControl::Save() const {
  on_.Save();
  number_.Save();
}
