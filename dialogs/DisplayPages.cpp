/*
 * Moves the display and colour settings between their fields and the controls of two pages.
 * DisplayPage ties ids to fields by hand, so a new setting needs a line in SetupWindow,
 * ReadControls and SaveSettings alike. ColorsPage loops over an array instead, and notifications
 * mark which entries ReadControls should take.
 */
#include "dialogs/DisplayPages.h"

#include "toolkit/NumEdit.h"
#include "toolkit/TColorList.h"

namespace {
// The colour lists have ids 101 to 105 in the order of entries_, which lets EvNotify turn an id
// into an index. A new list must continue the run.
constexpr int kFirstColorList = 101;
constexpr int kMaxNestLevel = 15;
}  // namespace

// The edits are made here so that SetupWindow and ReadControls can use the pointers. The limit of
// 32767 is the largest value that survives ReadNumber's cast to 16 bits.
DisplayPage::DisplayPage()
    : ConfigPage(kDialogId),
      scrollMarginEdit_(Number(103, 0, 32767, 0)),
      followUpIndentEdit_(Number(104, 0, 32767, 0)),
      maxNestLevelEdit_(Number(107, 0, kMaxNestLevel, 0)),
      tabSpacingEdit_(Number(109, 0, 32767, 0)) {}

void DisplayPage::SetupWindow() {
  ConfigPage::SetupWindow();
  ShowCheck(101, showToolBar_);
  ShowCheck(102, showStatusBar_);
  tabSpacingEdit_->SetValue(tabSpacing_.Get());
  SetDlgItemString(110, quotedTextMarkers_.Get());
  scrollMarginEdit_->SetValue(scrollMargin_.Get());
  followUpIndentEdit_->SetValue(followUpIndent_.Get());
  maxNestLevelEdit_->SetValue(maxNestLevel_.Get());
}

bool DisplayPage::ReadControls() {
  ReadCheck(101, showToolBar_);
  ReadCheck(102, showStatusBar_);
  ReadNumber(*tabSpacingEdit_, tabSpacing_);
  ReadText(110, quotedTextMarkers_);
  ReadNumber(*scrollMarginEdit_, scrollMargin_);
  ReadNumber(*followUpIndentEdit_, followUpIndent_);
  ReadNumber(*maxNestLevelEdit_, maxNestLevel_);
  return true;
}

void DisplayPage::SaveSettings() {
  showToolBar_.Save();
  showStatusBar_.Save();
  scrollMargin_.Save();
  followUpIndent_.Save();
  maxNestLevel_.Save();
  tabSpacing_.Save();
  quotedTextMarkers_.Save();
}

ColorsPage::ColorsPage()
    : ConfigPage(kDialogId),
      entries_{{
          {PrefColor(kParamColorsBrowserNormalColor), new TColorList(this, 101)},
          {PrefColor(kParamColorsBrowserUnreadColor), new TColorList(this, 102)},
          {PrefColor(kParamColorsBrowserSelectedUnreadColor), new TColorList(this, 103)},
          {PrefColor(kParamColorsArticleNormalColor), new TColorList(this, 104)},
          {PrefColor(kParamColorsArticleQuotedColor), new TColorList(this, 105)},
      }} {}

void ColorsPage::SetupWindow() {
  ConfigPage::SetupWindow();
  for (Entry& entry : entries_) entry.list->SetColor(entry.colour.Get());
}

void ColorsPage::EvNotify(int id, Notify what) {
  // Id 103 gives index 2, the third entry. Ids outside the run fail the range test, and every
  // notification still goes on to the base class.
  int i = id - kFirstColorList;
  if (what == Notify::SelChange && i >= 0 && i < kCount) entries_[static_cast<std::size_t>(i)].chosen = true;
  ConfigPage::EvNotify(id, what);
}

bool ColorsPage::ReadControls() {
  // An entry not marked as chosen keeps its loaded colour, whatever its list would return.
  for (Entry& entry : entries_)
    if (entry.chosen) entry.colour.Set(entry.list->GetColor());
  return true;
}

void ColorsPage::SaveSettings() {
  for (const Entry& entry : entries_) entry.colour.Save();
}
