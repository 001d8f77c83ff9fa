#pragma once
// The smaller pages of the group properties sheet: Marking Read, When to
// Purge (global settings), Retrieving and Attachments.  What to Purge and
// Posting have files of their own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "dialogs/GroupPropPage.h"
#include "toolkit/Validator.h"

class FEdit;
class NumEdit;
class RadioGroup;

class MarkReadPage : public GroupPropPage {
 public:
  MarkReadPage(GroupProps& record, bool defaultsMode);
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  void EnableControls() override;
};

// Global Purging/* settings, the same for every group: always edited as in
// the defaults mode.  A setting is written only when the user changed its
// control, so that what other code set meanwhile is kept.
class PurgeWhenPage : public GroupPropPage {
 public:
  PurgeWhenPage(GroupProps& record, bool defaultsMode);
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EnableControls() override;

 private:
  NumEdit* percent_;
  std::array<int, 5> shownChecks_{};
  int shownPercent_ = 0;
};

class RetrievePage : public GroupPropPage {
 public:
  RetrievePage(GroupProps& record, bool defaultsMode);
  ~RetrievePage() override;
  bool ReadControls() override;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EnableControls() override;

 private:
  NumEdit* lines_;
  NumEdit* headers_;
  NumEdit* sample_;
  NumEdit* highest_ = nullptr;  // only when one group is edited
  std::unique_ptr<RadioGroup> action_;
};

class AttachPage : public GroupPropPage {
 public:
  AttachPage(GroupProps& record, bool defaultsMode);
  bool ReadControls() override;

  // Accepts what is not checked now (the defaults apply), an empty text or
  // the name of a directory; remembers its last verdict.
  class DirValidator : public Validator {
   public:
    DirValidator(AttachPage& page, FEdit& edit) : page_(&page), edit_(&edit) {}
    bool IsValid(const std::string& text) override;
    void Error() override;

   private:
    AttachPage* page_;
    FEdit* edit_;
    std::string lastText_;
    bool lastResult_ = true;
  };

 protected:
  void SetupWindow() override;
  void EnableControls() override;

 private:
  FEdit* dir_;
};
