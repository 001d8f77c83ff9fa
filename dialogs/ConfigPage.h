#pragma once
// ConfigPage: a page of the Preferences sheet.  Every page follows one
// protocol: it loads the settings it edits when it is made, shows them when
// its window is set up, takes its controls back into its fields when it is
// left or the sheet is confirmed (ReadControls), and writes the fields the
// user changed when the sheet tells it to save, after OK.  A page the user
// never opened writes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/PrefField.h"
#include "toolkit/PropertyPage.h"

class NumEdit;
class RadioGroup;

class ConfigPage : public TPropertyPage {
 public:
  explicit ConfigPage(int resId) : TPropertyPage(resId) {}

  virtual void SaveSettings() = 0;

  // A check state into its field; another nonzero value in the file counts
  // as on and stays as it is while the box is checked.
  static void TakeCheck(bool checked, PrefInt& field);
  // A number edit's value back into its field.  A text the user left as it
  // was shown keeps the field as loaded (a stored value outside the range is
  // shown clamped, and is not the user's change); a disabled edit is not
  // checked by its validator, so what it holds is kept within the range
  // rather than wrapped into 16 bits.
  static void ReadNumber(const NumEdit& edit, PrefInt& field);
  // The checked button's index back into its field, by the same rule: the
  // button a stored value was shown as is no change, and no button checked
  // keeps the field.
  static void ReadRadio(const RadioGroup& group, PrefInt& field);

 protected:
  // A number edit of the page; it is drawn no wider than its description
  // asks, as a short number needs no more.
  NumEdit* Number(int id, std::int32_t min, std::int32_t max, int textLimit);
  void KeepNarrow(NumEdit* edit) { narrow_.push_back(edit); }
  void SetupWindow() override;

  void ShowCheck(int id, const PrefInt& field) { CheckDlgItem(id, field.Get() ? 1 : 0); }
  void ReadCheck(int id, PrefInt& field) { TakeCheck(IsDlgItemChecked(id), field); }
  // The edit's text as typed, untrimmed; a line break pasted into the
  // one-line edit becomes a blank, since a setting cannot hold it.
  void ReadText(int id, PrefString& field) { field.Set(OneLine(GetDlgItemString(id))); }
  static std::string OneLine(const std::string& text);

 private:
  std::vector<NumEdit*> narrow_;
};
