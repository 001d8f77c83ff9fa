#pragma once
// The Posting page: copying follow-ups to the author, the signature, and the
// header fields with their values.  In the selected-groups mode every header
// field has an override box of its own, shown for the field chosen in the
// list; the list row tells whether the field has its own value, follows the
// default or keeps what each group has.
#include <cstdint>
#include <string>

#include "dialogs/GroupPropPage.h"

class FComboBox;
class FEdit;
class FListBox;

struct PostingField {
  const char* header;
  int profileSetting;  // -1: none
  bool shown;          // listed without Message/ShowAllFields
};
// Row i is header field i of the record.
extern const PostingField kPostingFields[kGroupPropsFieldCount];

class PostingPage : public GroupPropPage {
 public:
  PostingPage(GroupProps& record, bool defaultsMode);
  bool ReadControls() override;

  // "name\tvalue" in the defaults mode, else "name\tstate\tvalue".
  std::string FieldRowText(int row) const;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EvNotify(int id, Notify what) override;
  void EnableControls() override;

 private:
  void FillFields();
  void FillSignatures();
  void ShowField();
  void EnableValueControls();
  void StoreField();
  void RefreshFieldRow();
  void CmFieldSelected();
  QCheckBox* FieldBox() const;

  FListBox* fields_;
  FComboBox* signatures_;
  FEdit* value_;
  int listIndex_ = 0;
  int field_ = 0;
  bool refreshing_ = false;
};
