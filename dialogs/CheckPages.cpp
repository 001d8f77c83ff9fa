/*
 * Runs a whole page of check boxes from a table of control ids and settings. The constructor pairs
 * each id with its field, and showing, reading and saving are loops over those pairs. A derived
 * page therefore supplies just its dialog id and its table.
 */
#include "dialogs/CheckPages.h"

CheckListPage::CheckListPage(int resId, const std::vector<Box>& boxes) : ConfigPage(resId) {
  fields_.reserve(boxes.size());
  for (const Box& box : boxes) fields_.emplace_back(box.id, PrefInt(box.setting));
}

void CheckListPage::SetupWindow() {
  ConfigPage::SetupWindow();
  for (const auto& [id, field] : fields_) ShowCheck(id, field);
}

bool CheckListPage::ReadControls() {
  // This changes the fields in memory; writing them waits for SaveSettings. A stored 5 shows as
  // checked and stays 5 unless the box is cleared, which makes it 0.
  for (auto& [id, field] : fields_) ReadCheck(id, field);
  return true;
}

void CheckListPage::SaveSettings() {
  for (const auto& [id, field] : fields_) field.Save();
}

// Rows stand in saving order, not id order: 109 is saved before 104. Each id must be that of the
// box for the setting beside it, as nothing else links the two.
NavPage::NavPage()
    : CheckListPage(kDialogId, {
                                   {101, kParamBrowserCollapseThreads},
                                   {102, kParamBrowserExpandNewThread},
                                   {103, kParamBrowserSubjectThreading},
                                   {109, kParamBrowserNewSubjectStartsNewThread},
                                   {104, kParamBrowserViewLaunchesBinary},
                                   {105, kParamBrowserNextStaysInPane},
                                   {106, kParamBrowserMarkSkipsToNextUnread},
                                   {107, kParamBrowserWatchSkipsToNextUnread},
                                   {108, kParamBrowserSkipGroupMarksRead},
                                   {110, kParamBrowserSpeedMenuRightButton},
                               }) {}

// Here too the order is that of saving, so 108 comes before 107.
ConfirmationPage::ConfirmationPage()
    : CheckListPage(kDialogId, {
                                   {101, kParamConfirmDeleteOutboxMessage},
                                   {102, kParamConfirmDeleteArticle},
                                   {103, kParamConfirmDeleteGroup},
                                   {104, kParamConfirmDeleteOpenMessage},
                                   {105, kParamConfirmStopTasks},
                                   {106, kParamConfirmCloseWithTasks},
                                   {108, kParamConfirmMarkAllRead},
                                   {107, kParamConfirmDefaultAction},
                               }) {}
