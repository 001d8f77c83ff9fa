/*
 * Edits four purge rules of a group record, each through a combo box of modes and a days edit. A
 * constant description gives each row its control numbers, mode table and presets, so one class
 * serves all four. Load copies a rule into the controls and Read copies it back; presets change
 * only the controls, so they reach the record no earlier than ReadControls.
 */
#include "dialogs/PurgePage.h"

#include <QComboBox>

#include "foundation/ParamTable.h"
#include "toolkit/NumEdit.h"

namespace {

// The position in a table is the combo box index, while the number is what the record stores. The
// numbers differ between the two tables: "On every purge" is 2 here but 1 with bodies, so a mode
// must be looked up in its own row's table.
constexpr PurgeModeEntry kModesWithoutBodies[] = {
    {"On every purge", 2, false},
    {"When the article is older than:", 1, true},
    {"When the article is no longer available", 0, false},
};
constexpr PurgeModeEntry kModesWithBodies[] = {
    {"On every purge", 1, false},
    {"On every purge, delete body only", 2, false},
    {"When the article is older than:", 0, true},
    {"Never", 3, false},
};

// Presets Minimal, Low, Medium and High of each row.
const PurgeControlDesc kReadWithout{216, 217, 219, 218, kModesWithoutBodies, 3,
                                    {{{2, 0}, {2, 0}, {0, 0}, {0, 0}}}};
// For this row Minimal and Low choose mode 1, everything on every purge; Medium chooses mode 2,
// the body only; High chooses mode 0 with 30 days.
const PurgeControlDesc kReadWith{220, 221, 223, 222, kModesWithBodies, 4,
                                 {{{1, 0}, {1, 0}, {2, 0}, {0, 30}}}};
const PurgeControlDesc kUnreadWithout{225, 226, 228, 227, kModesWithoutBodies, 3,
                                      {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}}};
const PurgeControlDesc kUnreadWith{229, 230, 232, 231, kModesWithBodies, 4,
                                   {{{1, 0}, {2, 0}, {0, 15}, {0, 30}}}};

constexpr int kByNumberBox = 237;
constexpr int kFirstPreset = 211;

}  // namespace

// Keeps pointers to the description and to the rule inside the record, so both must outlive the
// control.
PurgeControl::PurgeControl(PurgePage& page, const PurgeControlDesc& desc, PurgeRule& rule)
    : FComboBox(&page, desc.comboId),
      page_(&page),
      desc_(&desc),
      rule_(&rule),
      days_(new NumEdit(&page, desc.daysId, false, 0, 32766, 6)) {}

void PurgeControl::SetupWindow() {
  for (int i = 0; i < desc_->modeCount; ++i) AddString(desc_->modes[i].text);
}

// Turns a stored mode into a list position: with bodies, mode 0 gives index 2 and mode 3 gives
// index 3. A mode the table lacks selects the first entry.
void PurgeControl::SelectMode(std::uint16_t mode) {
  int index = 0;
  for (int i = 0; i < desc_->modeCount; ++i)
    if (desc_->modes[i].mode == mode) index = i;
  SetSelIndex(index);
}

// Null when nothing is selected; Read then leaves the rule's mode alone and EnableDaysEdit
// disables the days.
const PurgeModeEntry* PurgeControl::Selected() const {
  const int i = GetSelIndex();
  return i >= 0 && i < desc_->modeCount ? &desc_->modes[i] : nullptr;
}

void PurgeControl::Load() {
  SelectMode(rule_->mode);
  days_->SetValue(rule_->days);
}

void PurgeControl::Read() {
  if (const PurgeModeEntry* entry = Selected()) rule_->mode = entry->mode;
  ReadNumInto(*days_, rule_->days);
}

void PurgeControl::EnableDaysEdit() {
  const PurgeModeEntry* entry = Selected();
  // The days follow the combo box: it must exist and be enabled, and its mode must take days.
  page_->EnableDlgItem(desc_->daysId, Widget() && Widget()->isEnabled() && entry && entry->takesDays);
}

void PurgeControl::Enable(bool on) {
  // The combo box has to be switched before EnableDaysEdit, which looks at its enabled state.
  for (int id : {desc_->labelId, desc_->comboId, desc_->daysLabelId}) page_->EnableDlgItem(id, on);
  EnableDaysEdit();
}

// Expects n from 0 to 3 and does not check it. The days edit is updated here directly, because the
// new mode may take days where the old one did not.
void PurgeControl::ApplyPreset(int n) {
  const PurgePreset& preset = desc_->presets[static_cast<std::size_t>(n)];
  SelectMode(preset.mode);
  if (preset.days != 0) days_->SetValue(preset.days);
  EnableDaysEdit();
}

bool PurgeControl::EvNotify(Notify what) {
  if (what == Notify::SelChange) EnableDaysEdit();
  return false;
}

PurgePage::PurgePage(GroupProps& record, bool defaultsMode)
    : GroupPropPage(defaultsMode ? 20680 : 20681, record, defaultsMode, &record.selPurge),
      controls_{new PurgeControl(*this, kReadWithout, record.purgeReadNoBody),
                new PurgeControl(*this, kReadWith, record.purgeReadBody),
                new PurgeControl(*this, kUnreadWithout, record.purgeUnreadNoBody),
                new PurgeControl(*this, kUnreadWith, record.purgeUnreadBody)} {}

void PurgePage::SetupWindow() {
  GroupPropPage::SetupWindow();
  // The modes must be selected before EnableControls, which decides from them whether each days
  // edit is open.
  for (PurgeControl* control : controls_) control->Load();
  shownByNumber_ = ParamTable::GetInt(kParamPurgingPurgeByNumber) != 0;
  CheckDlgItem(kByNumberBox, shownByNumber_);
  EnableControls();
}

void PurgePage::EnableControls() {
  const bool on = IsEditable();
  for (int id : {210, 211, 212, 213, 214, 215, 224}) EnableDlgItem(id, on);
  for (PurgeControl* control : controls_) control->Enable(on);
}

void PurgePage::ApplyPreset(int n) {
  for (PurgeControl* control : controls_) control->ApplyPreset(n);
}

bool PurgePage::EvCommand(int id) {
  // Buttons 211 to 214 become presets 0 to 3.
  if (id >= kFirstPreset && id < kFirstPreset + 4) {
    ApplyPreset(id - kFirstPreset);
    return true;
  }
  return GroupPropPage::EvCommand(id);
}

bool PurgePage::ReadControls() {
  GroupPropPage::ReadControls();
  for (PurgeControl* control : controls_) control->Read();
  // A global setting: written only when the user changed it.
  const bool byNumber = IsDlgItemChecked(kByNumberBox);
  if (byNumber != shownByNumber_) ParamTable::SetInt(kParamPurgingPurgeByNumber, byNumber ? 1 : 0);
  return true;
}
