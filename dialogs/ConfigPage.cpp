/*
 * Gives the preference pages their shared steps for moving values between controls and fields. The
 * readers first work out how the stored value was shown and set the field only if the control now
 * differs, so confirming an untouched page changes no field.
 */
#include "dialogs/ConfigPage.h"

#include <algorithm>

#include <QWidget>

#include "toolkit/NumEdit.h"
#include "toolkit/RadioGroup.h"

void ConfigPage::TakeCheck(bool checked, PrefInt& field) {
  if (checked != (field.Get() != 0)) field.Set(checked ? 1 : 0);
}

void ConfigPage::ReadNumber(const NumEdit& edit, PrefInt& field) {
  auto clamp = [&edit](std::int32_t v) { return std::clamp(v, edit.Min(), edit.Max()); };
  // With a range of 0 to 15, a stored 40 is shown as 15. Reading back 15 keeps the 40, while 3 is
  // stored as 3.
  std::int32_t shown = clamp(field.Get());
  std::int32_t typed = edit.GetValue();
  if (typed == shown) return;
  field.Set(static_cast<std::int16_t>(clamp(typed)));
}

void ConfigPage::ReadRadio(const RadioGroup& group, PrefInt& field) {
  // With three buttons, a stored 7 counts as button 2, so finding button 2 checked keeps the 7. A
  // negative value counts as no button, so any checked one is a change.
  int shown = field.Get() < 0 ? -1 : std::min<int>(field.Get(), group.Count() - 1);
  int checked = group.GetChecked();
  if (checked < 0 || checked == shown) return;
  field.Set(static_cast<std::int16_t>(checked));
}

NumEdit* ConfigPage::Number(int id, std::int32_t min, std::int32_t max, int textLimit) {
  auto* edit = new NumEdit(this, id, false, min, max, textLimit);
  KeepNarrow(edit);
  return edit;
}

void ConfigPage::SetupWindow() {
  TPropertyPage::SetupWindow();
  // The floor of 1 keeps an edit with no minimum width from being squeezed to nothing.
  for (NumEdit* edit : narrow_)
    if (QWidget* w = edit->Widget()) w->setMaximumWidth(std::max(w->minimumWidth(), 1));
}

std::string ConfigPage::OneLine(const std::string& text) {
  std::string line;
  line.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Dropping the CR leaves the LF to become the blank, so "a\r\nb" gives "a b" with one blank.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF is one break
    line += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return line;
}
