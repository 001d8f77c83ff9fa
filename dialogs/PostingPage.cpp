/*
 * Edits the posting headers of a GroupProps record through one list and one value edit shared by
 * the fields. field_ is the table row being edited and listIndex_ its place in the list, and the
 * two must change together. Choosing a row stores the old field through RefreshFieldRow(), then
 * loads the new one through ShowField(). refreshing_ is set while the page changes the list
 * itself, so that its own selection changes are not taken for the user's.
 */
#include "dialogs/PostingPage.h"

#include <QCheckBox>
#include <QLineEdit>

#include "foundation/ParamTable.h"
#include "messages/SignatureTable.h"
#include "toolkit/FComboBox.h"
#include "toolkit/FEdit.h"
#include "toolkit/FListBox.h"

// The position here is also the field's index in the record's fieldSel and field values, so rows
// cannot be reordered in this table alone. Control and Approved, with false at the end, are listed
// only when the show-all-fields setting is on.
const PostingField kPostingFields[kGroupPropsFieldCount] = {
    {"From", kParamProfileEMailAddress, true},
    {"Cc", -1, true},
    {"Bcc", -1, true},
    {"Control", -1, false},
    {"Approved", -1, false},
    {"Followup-To", -1, true},
    {"Distribution", -1, true},
    {"Keywords", -1, true},
    {"Summary", -1, true},
    {"Sender", -1, true},
    {"Organization", kParamProfileOrganization, true},
    {"Reply-To", kParamProfileReplyTo, true},
    {"Expires", -1, true},
    {"Newsgroups", -1, true},
};

namespace {

constexpr int kFieldBox = 138;
constexpr int kValueLabel = 139;
constexpr int kValueEdit = 140;
constexpr int kFieldList = 137;
constexpr int kCopyToAuthor = 141;
constexpr char kNoSignature[] = "[None]";

// A field with its own value gets an empty state; a selector not named here reads as "Default".
const char* StateText(std::uint16_t selector) {
  switch (selector) {
    case kSelOwn: return "";
    case kSelNoChange: return "No change";
    default: return "Default";
  }
}

}  // namespace

PostingPage::PostingPage(GroupProps& record, bool defaultsMode)
    : GroupPropPage(defaultsMode ? 20629 : 20624, record, defaultsMode, &record.selPosting),
      fields_(new FListBox(this, kFieldList)),
      signatures_(new FComboBox(this, 135)),
      value_(new FEdit(this, kValueEdit, false, true, 1023)) {}

// Null in defaults mode, so callers must test the result or the mode before using it.
QCheckBox* PostingPage::FieldBox() const { return DefaultsMode() ? nullptr : ItemAs<QCheckBox>(kFieldBox); }

// Tabs separate the columns: header, state and value, or just header and value in defaults mode.
// An empty Cc left at its default gives "Cc", "Default" and an empty last column.
std::string PostingPage::FieldRowText(int row) const {
  const auto i = static_cast<std::uint16_t>(row);
  std::string text = std::string(kPostingFields[row].header) + "\t";
  if (!DefaultsMode()) text += std::string(StateText(Record().fieldSel[i])) + "\t";
  return text + Record().GetFieldValue(i);
}

void PostingPage::SetupWindow() {
  GroupPropPage::SetupWindow();
  SetHeaderListTabStops(*fields_);
  FillFields();
  CheckDlgItem(kCopyToAuthor, Record().copyToAuthor);
  FillSignatures();
  // The edit reports its loss of focus so that the row shows the new value.
  if (auto* edit = ItemAs<QLineEdit>(kValueEdit))
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [this] { RefreshFieldRow(); });
  EnableControls();
}

void PostingPage::FillFields() {
  const bool all = ParamTable::GetInt(kParamMessageShowAllFields) != 0;
  refreshing_ = true;
  // Each entry carries its table row as item data, because hidden rows shift the positions:
  // without Control and Approved, Followup-To is added fourth but is still row 5.
  for (int row = 0; row < kGroupPropsFieldCount; ++row)
    if (kPostingFields[row].shown || all) fields_->SetItemData(fields_->AddString(FieldRowText(row)), row);
  listIndex_ = 0;
  fields_->SetSelIndex(0);
  field_ = fields_->GetCount() > 0 ? static_cast<int>(fields_->GetItemData(0)) : 0;
  refreshing_ = false;
  ShowField();
}

void PostingPage::FillSignatures() {
  SignatureTable table;
  // Item data 1 marks a real signature, 0 the entry for none.
  for (const Signature* signature : table.InOrder())
    signatures_->SetItemData(signatures_->AddString(signature->Name()), 1);
  signatures_->SetItemData(signatures_->AddString(kNoSignature), 0);
  const std::string name = GroupProps::Text(Record().signature);
  // An empty name, or one whose signature is not in the table, ends at the entry for none, and
  // ReadControls() then stores an empty name.
  int index = name.empty() ? -1 : signatures_->FindStringExact(name);
  if (index >= 0 && signatures_->GetItemData(index) != 1) index = -1;
  if (index < 0) index = signatures_->FindStringExact(kNoSignature);
  signatures_->SetSelIndex(index);
}

// Covers only the controls that follow IsEditable(); the value's label and edit depend on the
// current field and are handled by EnableValueControls().
void PostingPage::EnableControls() {
  for (int id : {kCopyToAuthor, 134, 135}) EnableDlgItem(id, IsEditable());
}

// field_ must be set before this call. The box is set ahead of EnableValueControls(), which reads
// it to decide whether the value can be edited. For row 11 the label reads "Value for Reply-To:",
// with V as its shortcut key.
void PostingPage::ShowField() {
  EnableDlgItem(kValueLabel, true);
  SetDlgItemString(kValueLabel, std::string("&Value for ") + kPostingFields[field_].header + ":");
  value_->SetText(Record().GetFieldValue(static_cast<std::uint16_t>(field_)));
  if (QCheckBox* box = FieldBox()) SetOverrideSelector(box, Record().fieldSel[static_cast<std::size_t>(field_)]);
  EnableValueControls();
}

void PostingPage::EnableValueControls() {
  // The mode is tested first so that the null FieldBox() of defaults mode is never passed on.
  const bool on = DefaultsMode() || GetOverrideSelector(FieldBox()) == kSelOwn;
  EnableDlgItem(kValueLabel, on);
  EnableDlgItem(kValueEdit, on);
}

// Writes the edit, and the box if there is one, to the field that field_ names, so it must run
// before field_ moves on.
void PostingPage::StoreField() {
  const auto i = static_cast<std::uint16_t>(field_);
  Record().SetFieldValue(i, value_->GetText());
  if (QCheckBox* box = FieldBox()) Record().fieldSel[i] = GetOverrideSelector(box);
}

void PostingPage::RefreshFieldRow() {
  // Calls that come while the page changes the list, or when there is no window, are ignored.
  if (refreshing_ || !Window()) return;
  StoreField();
  if (listIndex_ < 0 || listIndex_ >= fields_->GetCount()) return;
  refreshing_ = true;
  // The row is replaced by deleting it and inserting a new one, so its data is read first and put
  // back with the selection.
  const long data = fields_->GetItemData(listIndex_);
  fields_->DeleteString(listIndex_);
  fields_->InsertString(FieldRowText(field_), listIndex_);
  fields_->SetItemData(listIndex_, data);
  fields_->SetSelIndex(listIndex_);
  refreshing_ = false;
}

void PostingPage::CmFieldSelected() {
  if (refreshing_) return;
  const int index = fields_->GetSelIndex();
  if (index < 0 || index == listIndex_) return;
  // The value typed for the field left behind is kept even when the edit
  // never lost the focus (a change of row by the keyboard of another
  // window, or by the program).
  const int newField = static_cast<int>(fields_->GetItemData(index));
  // Must run while listIndex_ and field_ still name the old row. It also selects that row again:
  // going from entry 1 to entry 3, the list is back at 1 after this call, so entry 3 is selected
  // anew below. index stays right because the old row returns to the same place.
  RefreshFieldRow();
  listIndex_ = index;
  field_ = newField;
  refreshing_ = true;
  fields_->SetSelIndex(index);
  refreshing_ = false;
  ShowField();
}

void PostingPage::EvNotify(int id, Notify what) {
  if (id == kFieldList && what == Notify::SelChange) CmFieldSelected();
}

bool PostingPage::EvCommand(int id) {
  // In defaults mode there is no box, and the command goes to the base class.
  if (id == kFieldBox && FieldBox()) {
    Record().fieldSel[static_cast<std::size_t>(field_)] = GetOverrideSelector(FieldBox());
    EnableValueControls();
    // The state column shows the selector, so the row is rebuilt as well.
    RefreshFieldRow();
    return true;
  }
  return GroupPropPage::EvCommand(id);
}

bool PostingPage::ReadControls() {
  GroupPropPage::ReadControls();
  // The text in the edit may not be in the record yet, as it is otherwise stored only when editing
  // finishes, the row changes or the box is clicked.
  StoreField();
  Record().copyToAuthor = IsDlgItemChecked(kCopyToAuthor) ? 1 : 0;
  // Only an entry with data 1 gives its name; the entry for none, or no selection, stores an empty
  // text, which FillSignatures() shows as none again.
  const int sel = signatures_->GetSelIndex();
  GroupProps::SetText(Record().signature,
                      sel >= 0 && signatures_->GetItemData(sel) == 1 ? signatures_->GetString(sel) : std::string());
  return true;
}
