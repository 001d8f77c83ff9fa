#pragma once
// GroupPropPage: the base of the six pages of the group properties sheet.
// Every page edits one section of the shared record.  In the selected-groups
// mode the page's override box says whether the groups use their own values
// of the section (checked), the defaults (clear) or, when several groups are
// edited, keep what each has (indeterminate); the section's controls are
// enabled only while the box is checked.  In the defaults mode there is no
// box and every control is enabled.
#include <cstdint>

#include "database/articles/GroupProps.h"
#include "toolkit/PropertyPage.h"

class QCheckBox;
class NumEdit;

inline constexpr int kOverrideBox = 101;

// The selector a box shows: checked 0 (own values), clear 1 (defaults),
// indeterminate 2 (no change).
std::uint16_t GetOverrideSelector(QCheckBox* box);
// Shows the selector.  Selector 2 turns the box into a three-state one for
// good, so that the user can cycle through all three states.
void SetOverrideSelector(QCheckBox* box, std::uint16_t selector);

// Copies a number edit's value into a 16-bit field of the record when it is
// within the edit's range.  A disabled edit is not validated, and what it
// holds out of range is left out rather than stored wrapped.
void ReadNumInto(const NumEdit& edit, std::uint16_t& field);

class GroupPropPage : public TPropertyPage {
 public:
  // The selector is null for a page without a section.
  GroupPropPage(int resId, GroupProps& record, bool defaultsMode, std::uint16_t* selector);

  bool IsEditable() const;
  bool DefaultsMode() const { return defaultsMode_; }
  GroupProps& Record() const { return *record_; }

  // Stores the section's selector; derived pages then copy their controls.
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  virtual void EnableControls() = 0;

  QCheckBox* OverrideBox() const;

 private:
  GroupProps* record_;
  bool defaultsMode_;
  std::uint16_t* selector_;
};
