/*
 * Declares two preference pages that hold their settings as member fields between loading and
 * saving. DisplayPage has a named field for each setting and a pointer for each number edit, while
 * ColorsPage keeps colour, list and change mark together in one array.
 */
#pragma once
// The Display and Colors pages of the Preferences sheet.
#include <array>

#include "dialogs/ConfigPage.h"

class NumEdit;
class TColorList;

class DisplayPage : public ConfigPage {
 public:
  static constexpr int kDialogId = 20669;
  DisplayPage();
  void SaveSettings() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;

 private:
  // Each field is bound to its setting here, so the constructor has only the edits to fill in.
  PrefInt showToolBar_{kParamViewShowToolBar};
  PrefInt showStatusBar_{kParamViewShowStatusBar};
  PrefInt scrollMargin_{kParamBrowserScrollMargin};
  PrefInt followUpIndent_{kParamBrowserFollowUpIndent};
  PrefInt maxNestLevel_{kParamBrowserMaxNestLevel};
  PrefInt tabSpacing_{kParamArticleTabSpacing};
  PrefString quotedTextMarkers_{kParamArticleQuotedTextMarkers};
  // Members are initialised in the order declared, so keep these four in step with the
  // constructor's list.
  NumEdit* scrollMarginEdit_;
  NumEdit* followUpIndentEdit_;
  NumEdit* maxNestLevelEdit_;
  NumEdit* tabSpacingEdit_;
};

class ColorsPage : public ConfigPage {
 public:
  static constexpr int kDialogId = 20670;
  // This is both the size of entries_ and the bound EvNotify tests an index against.
  static constexpr int kCount = 5;
  ColorsPage();
  void SaveSettings() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  void EvNotify(int id, Notify what) override;

 private:
  struct Entry {
    PrefColor colour;
    TColorList* list;
    // Only a colour the user picked is a change.
    bool chosen = false;
  };
  std::array<Entry, kCount> entries_;
};
