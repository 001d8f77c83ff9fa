/*
 * Moves group properties between a GroupProps record and the controls of four pages. SetupWindow
 * fills the controls and ends with EnableControls, which runs again whenever a control that others
 * depend on is clicked; ReadControls copies the values back. The When to Purge page is the
 * exception: it reads and writes ParamTable and leaves the record alone. Controls are addressed by
 * their numbers in the dialog resource.
 */
#include "dialogs/GroupPropPages.h"

#include <QCheckBox>

#include "foundation/FilePath.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "toolkit/FEdit.h"
#include "toolkit/NumEdit.h"
#include "toolkit/RadioGroup.h"

namespace {

// Five characters of a 16-bit count; the record keeps at most 32,766.
constexpr std::int32_t kMaxCount = 32766;
constexpr int kCountLimit = 6;

// Reduces every nonzero state to 1, so the record's flags hold only 0 or 1.
std::uint16_t Checked(const FDialog& page, int id) { return page.IsDlgItemChecked(id) ? 1 : 0; }

}  // namespace

// --- Marking Read ---

MarkReadPage::MarkReadPage(GroupProps& record, bool defaultsMode)
    : GroupPropPage(defaultsMode ? 20625 : 20615, record, defaultsMode, &record.selMarkRead) {}

void MarkReadPage::SetupWindow() {
  GroupPropPage::SetupWindow();
  CheckDlgItem(103, Record().markNewRead);
  CheckDlgItem(104, Record().markMarkedRead);
  // Must follow the base's SetupWindow, because IsEditable reads the override box that the base
  // has just set.
  EnableControls();
}

void MarkReadPage::EnableControls() {
  for (int id : {102, 103, 104}) EnableDlgItem(id, IsEditable());
}

bool MarkReadPage::ReadControls() {
  GroupPropPage::ReadControls();
  // Copied whether or not the section is editable; the selector stored above tells which values
  // apply.
  Record().markNewRead = Checked(*this, 103);
  Record().markMarkedRead = Checked(*this, 104);
  return true;
}

// --- When to Purge ---

namespace {

struct GlobalCheck {
  int control;
  int setting;
};
// A row's position is also its index in shownChecks_, which has five elements, so a new row needs
// that array enlarged as well.
constexpr std::array<GlobalCheck, 5> kPurgeWhenChecks{{
    {234, kParamPurgingPurgeOnNewHeaders},
    {235, kParamPurgingPurgeOnExit},
    {238, kParamPurgingCompressOnPurge},
    {239, kParamPurgingCompressOnExit},
    {236, kParamPurgingConfirmPurgeOnExit},
}};

}  // namespace

// The base gets true and a null selector in both modes, so there is no override box; defaultsMode
// only picks the dialog resource.
PurgeWhenPage::PurgeWhenPage(GroupProps& record, bool defaultsMode)
    : GroupPropPage(defaultsMode ? 20710 : 20711, record, true, nullptr),
      percent_(new NumEdit(this, 240, false, 0, 100, 0)) {}

void PurgeWhenPage::SetupWindow() {
  GroupPropPage::SetupWindow();
  for (std::size_t i = 0; i < kPurgeWhenChecks.size(); ++i) {
    // Brought to 0 or 1 to compare with the box later: a stored 5 shows as 1, and if the box is
    // left alone the 5 stays.
    shownChecks_[i] = ParamTable::GetInt(kPurgeWhenChecks[i].setting) != 0;
    CheckDlgItem(kPurgeWhenChecks[i].control, shownChecks_[i]);
  }
  percent_->SetValue(ParamTable::GetInt(kParamPurgingCompressPercent));
  // Read back from the edit, so that ReadControls compares two values that both came from it.
  shownPercent_ = percent_->GetValue();
  EnableControls();
}

bool PurgeWhenPage::EvCommand(int id) {
  // These are the boxes that EnableControls looks at; 234 and 236 change nothing else on the page.
  if (id == 235 || id == 238 || id == 239) {
    EnableControls();
    return true;
  }
  return GroupPropPage::EvCommand(id);
}

void PurgeWhenPage::EnableControls() {
  // The confirmation on exit applies when either purging or compressing is done on exit.
  EnableDlgItem(236, IsDlgItemChecked(235) || IsDlgItemChecked(239));
  // The percentage matters only if compressing is chosen in one of its two boxes.
  const bool compact = IsDlgItemChecked(238) || IsDlgItemChecked(239);
  for (int id : {241, 242, 240}) EnableDlgItem(id, compact);
}

bool PurgeWhenPage::ReadControls() {
  for (std::size_t i = 0; i < kPurgeWhenChecks.size(); ++i) {
    const int now = IsDlgItemChecked(kPurgeWhenChecks[i].control);
    if (now != shownChecks_[i]) ParamTable::SetInt(kPurgeWhenChecks[i].setting, now);
  }
  const std::int32_t percent = percent_->GetValue();
  // The range is tested because a disabled edit may hold anything; a percentage outside 0 to 100
  // leaves the setting as it was.
  if (percent != shownPercent_ && percent >= percent_->Min() && percent <= percent_->Max())
    ParamTable::SetInt(kParamPurgingCompressPercent, percent);
  return true;
}

// --- Retrieving ---

RetrievePage::RetrievePage(GroupProps& record, bool defaultsMode)
    : GroupPropPage(defaultsMode ? 20637 : 20638, record, defaultsMode, &record.selRetrieve),
      lines_(new NumEdit(this, 121, false, 0, kMaxCount, kCountLimit)),
      headers_(new NumEdit(this, 124, false, 0, kMaxCount, kCountLimit)),
      sample_(new NumEdit(this, 132, false, 0, kMaxCount, kCountLimit)),
      action_(std::make_unique<RadioGroup>(this, 127, 4)) {
  // A highest article number belongs to a single group. The no-change selector stands for several
  // groups, so the edit is not made then, and highest_ stays null, which the other methods test.
  if (!defaultsMode && record.selRetrieve != kSelNoChange)
    highest_ = new NumEdit(this, 125, false, 0, 2147483647, 12);
}

RetrievePage::~RetrievePage() = default;

void RetrievePage::SetupWindow() {
  GroupPropPage::SetupWindow();
  const GroupProps& r = Record();
  CheckDlgItem(119, r.retrieveAllBodies);
  CheckDlgItem(120, r.skipLongBodies);
  lines_->SetValue(r.skipLines);
  CheckDlgItem(123, r.limitHeaders);
  headers_->SetValue(r.headerLimit);
  action_->Check(r.emptyGroupAction);
  sample_->SetValue(r.sampleSize);
  if (highest_) {
    highest_->SetValue(r.highWater);
  } else if (!DefaultsMode()) {
    // Without the edit object, controls 125 and 126 would show a number that nothing fills or
    // reads.
    EnableDlgItem(126, false);
    EnableDlgItem(125, false);
    ShowDlgItem(126, false);
    ShowDlgItem(125, false);
  }
  EnableControls();
}

bool RetrievePage::EvCommand(int id) {
  if (id == 119 || id == 120 || id == 123) {
    EnableControls();
    return true;
  }
  return GroupPropPage::EvCommand(id);
}

void RetrievePage::EnableControls() {
  const bool e = IsEditable();
  const bool all = IsDlgItemChecked(119);
  EnableDlgItem(119, e);
  // The long-body controls form a chain: 119 enables 120, and both together enable the line count
  // 121. Clearing 119 disables the rest but keeps the check in 120, which ReadControls still
  // stores.
  EnableDlgItem(120, e && all);
  EnableDlgItem(122, e && all);
  EnableDlgItem(121, e && all && IsDlgItemChecked(120));
  EnableDlgItem(123, e);
  EnableDlgItem(124, e && IsDlgItemChecked(123));
  for (int id : {131, 133, 132}) EnableDlgItem(id, e);
  action_->EnableAll(e);
}

bool RetrievePage::ReadControls() {
  GroupPropPage::ReadControls();
  GroupProps& r = Record();
  r.retrieveAllBodies = Checked(*this, 119);
  r.skipLongBodies = Checked(*this, 120);
  ReadNumInto(*lines_, r.skipLines);
  r.limitHeaders = Checked(*this, 123);
  ReadNumInto(*headers_, r.headerLimit);
  const int action = action_->GetChecked();
  // A negative result means that no button is checked; the record then keeps its old action.
  if (action >= 0) r.emptyGroupAction = static_cast<std::uint16_t>(action);
  ReadNumInto(*sample_, r.sampleSize);
  // The group's own number, whatever the section follows.
  if (highest_ && highest_->GetValue() >= 0) r.highWater = highest_->GetValue();
  return true;
}

// --- Attachments ---

AttachPage::AttachPage(GroupProps& record, bool defaultsMode)
    : GroupPropPage(defaultsMode ? 20699 : 20698, record, defaultsMode, &record.selAttach),
      dir_(new FEdit(this, 145, false, true, 256)) {
  // The validator needs the page as well as the edit, since its verdict depends on the override
  // box.
  dir_->SetValidator(std::make_unique<DirValidator>(*this, *dir_));
}

void AttachPage::SetupWindow() {
  GroupPropPage::SetupWindow();
  dir_->SetText(GroupProps::Text(Record().attachDir));
  EnableControls();
}

void AttachPage::EnableControls() {
  EnableDlgItem(144, IsEditable());
  EnableDlgItem(145, IsEditable());
}

bool AttachPage::ReadControls() {
  GroupPropPage::ReadControls();
  GroupProps::SetText(Record().attachDir, dir_->GetText());
  return true;
}

bool AttachPage::DirValidator::IsValid(const std::string& text) {
  if (!page_->IsEditable()) return true;
  // The verdict stands until the text changes, so checking the same text again does not touch the
  // disk. The starting values, an empty text and true, agree with the rule that an empty directory
  // is accepted. The test for an editable page comes first, so that its answer is never remembered
  // as a verdict.
  if (text == lastText_) return lastResult_;
  lastText_ = text;
  const std::string trimmed = TrimString(text);
  lastResult_ = trimmed.empty() || FilePath(trimmed).Kind() == FilePath::kDirectory;
  return lastResult_;
}

void AttachPage::DirValidator::Error() {
  MessageBoxText(MB_OK | MB_ICONEXCLAMATION, 0, nullptr,
                 "Attachment directory " + TrimString(edit_->GetText()) + " does not exist.");
}
