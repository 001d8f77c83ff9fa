/*
 * Ties a section's selector to the page's override box. SetupWindow shows the selector, a click on
 * the box only has the derived page enable or disable its controls, and ReadControls writes the
 * selector back. OverrideBox gives null in the defaults mode or without a selector, and the other
 * methods then leave the selector alone.
 */
#include "dialogs/GroupPropPage.h"

#include <QCheckBox>

#include "toolkit/NumEdit.h"

std::uint16_t GetOverrideSelector(QCheckBox* box) {
  if (!box) return kSelDefault;
  switch (box->checkState()) {
    case Qt::Checked: return kSelOwn;
    case Qt::PartiallyChecked: return kSelNoChange;
    default: return kSelDefault;
  }
}

void SetOverrideSelector(QCheckBox* box, std::uint16_t selector) {
  if (!box) return;
  if (selector == kSelNoChange) {
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    return;
  }
  box->setCheckState(selector == kSelOwn ? Qt::Checked : Qt::Unchecked);
}

void ReadNumInto(const NumEdit& edit, std::uint16_t& field) {
  const std::int32_t value = edit.GetValue();
  // A rejected value leaves the field as it was; the cast is lossless only while the edit's range
  // fits 16 bits.
  if (value >= edit.Min() && value <= edit.Max()) field = static_cast<std::uint16_t>(value);
}

GroupPropPage::GroupPropPage(int resId, GroupProps& record, bool defaultsMode, std::uint16_t* selector)
    : TPropertyPage(resId), record_(&record), defaultsMode_(defaultsMode), selector_(selector) {}

QCheckBox* GroupPropPage::OverrideBox() const {
  return defaultsMode_ || !selector_ ? nullptr : ItemAs<QCheckBox>(kOverrideBox);
}

bool GroupPropPage::IsEditable() const {
  // Asks the box and not the stored selector, which is still the old one until ReadControls runs.
  return defaultsMode_ || !selector_ || GetOverrideSelector(OverrideBox()) == kSelOwn;
}

void GroupPropPage::SetupWindow() {
  TPropertyPage::SetupWindow();
  if (QCheckBox* box = OverrideBox()) SetOverrideSelector(box, *selector_);
}

bool GroupPropPage::ReadControls() {
  if (QCheckBox* box = OverrideBox()) *selector_ = GetOverrideSelector(box);
  return true;
}

bool GroupPropPage::EvCommand(int id) {
  if (id == kOverrideBox && OverrideBox()) {
    EnableControls();
    return true;
  }
  return TPropertyPage::EvCommand(id);
}
