/*
 * Runs the Signatures dialog: two lists and two edits over a signature table of the dialog's own.
 * Choosing another name, Add and Rename first put the edits into the table with StoreCurrent, then
 * change current_ and refill the controls with ShowCurrent. current_ is an index into the names
 * list and the table is searched by the name found there, so list and table have to change
 * together. While showing_ is set the code itself is filling controls, and EvNotify drops what
 * they report.
 */
#include "messages/windows/SigDlg.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QWidget>

#include "database/articles/GroupProps.h"
#include "dialogs/FFileOpenDialog.h"
#include "dialogs/FileDlgData.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "messages/windows/SigNameDlgs.h"
#include "toolkit/AppHooks.h"
#include "toolkit/FEdit.h"
#include "toolkit/FListBox.h"

namespace {

constexpr char kNoneEntry[] = "[None]";
// The marks are item data in the default list; they tell a signature that is itself named "[None]"
// from the entry for no signature.
constexpr long kNameMark = 1;
constexpr long kNoneMark = 0;
constexpr int kSelectFileTitleId = 20678;

// A name shown in a title must not turn its '&' into a mnemonic.
std::string Literal(const std::string& text) {
  // "R&D" comes out as "R&&D", which a title shows as "R&D".
  std::string out;
  for (char c : text) {
    if (c == '&') out += '&';
    out += c;
  }
  return out;
}

}  // namespace

SigDlg::SigDlg(QWidget* parent)
    : FDialog(parent, kResId),
      names_(new FListBox(this, kNamesId)),
      defaults_(new FListBox(this, kDefaultId)),
      file_(new FEdit(this, kFileId, false, true, kFileNameLimit + 1)),
      text_(new FEdit(this, kTextId, false, false, kTextLimit + 1)) {}

void SigDlg::SetupWindow() {
  FDialog::SetupWindow();
  Item(kTextId)->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  showing_ = true;
  for (const Signature* sig : table_.InOrder()) {
    names_->AddString(sig->Name());
    AddDefaultName(sig->Name());
  }
  defaults_->SetItemData(defaults_->AddString(kNoneEntry), kNoneMark);
  // The table's own spelling of the name: the properties may differ in case.
  const Signature* chosen = table_.Find(DefGroupProps::Instance().GetSignatureName());
  // An empty table or a default name that it lacks selects "[None]".
  if (chosen)
    SelectDefaultEntry(chosen->Name(), kNameMark);
  else
    SelectDefaultEntry(kNoneEntry, kNoneMark);
  current_ = names_->GetCount() > 0 ? 0 : -1;
  if (current_ >= 0) names_->SetSelIndex(current_);
  showing_ = false;
  ShowCurrent();
  // ShowCurrent leaves the focus alone on OK, Cancel or Help; with an empty table the dialog is to
  // open on Add even then.
  if (current_ < 0) FocusDlgItem(kAddId);
}

std::string SigDlg::CurrentName() const {
  return current_ >= 0 ? names_->GetString(current_) : std::string();
}

// ---- the default-signature list ---------------------------------------------

int SigDlg::FindDefaultEntry(const std::string& name, long mark) const {
  // For kNoneMark the name is not compared, so callers may pass an empty one.
  for (int i = 0; i < defaults_->GetCount(); ++i)
    if (defaults_->GetItemData(i) == mark && (mark == kNoneMark || defaults_->GetString(i) == name))
      return i;
  return -1;
}

SigDlg::DefaultEntry SigDlg::ChosenDefaultEntry() const {
  // Name and mark are taken instead of the index, because adding or deleting entries can shift the
  // indexes.
  const int chosen = defaults_->GetSelIndex();
  return {defaults_->GetString(chosen), defaults_->GetItemData(chosen)};
}

void SigDlg::SelectDefaultEntry(const std::string& name, long mark) {
  const int i = FindDefaultEntry(name, mark);
  defaults_->SetSelIndex(i >= 0 ? i : FindDefaultEntry(std::string(), kNoneMark));
}

int SigDlg::AddDefaultName(const std::string& name) {
  const int i = defaults_->AddString(name);
  defaults_->SetItemData(i, kNameMark);
  return i;
}

// ---- showing and storing ------------------------------------------------------

void SigDlg::EnableCurrentControls(bool enable) {
  // Add and the default list are left out, as they stay useful without a signature; the text and
  // its label depend on the file too and are set in ShowText.
  for (int id : {kNamesLabelId, kNamesId, kRenameId, kDeleteId, kGroupId, kFileLabelId, kFileId,
                 kBrowseId})
    EnableDlgItem(id, enable);
}

void SigDlg::ShowText(const std::string& text, std::uint16_t kind) {
  const bool has = current_ >= 0;
  const char* label = "&Text";
  bool enabled = has;
  bool readOnly = false;
  if (has && kind == SIG_FILE_WRITABLE) label = "&Text (changes will be saved to the file):";
  if (has && kind == SIG_FILE_READONLY) {
    label = "&Text (file is read-only):";
    readOnly = true;
  }
  if (kind == SIG_FILE_MISSING) enabled = false;
  // ShowCurrent calls this with showing_ already set and FileNameTyped with it clear, so the
  // earlier value is put back rather than false.
  const bool wasShowing = showing_;
  showing_ = true;
  text_->SetText(text);
  showing_ = wasShowing;
  SetDlgItemString(kTextLabelId, label);
  EnableDlgItem(kTextLabelId, enabled);
  EnableDlgItem(kTextId, enabled);
  // Set on each call, so that read-only does not linger from the signature shown before.
  if (auto* edit = ItemAs<QPlainTextEdit>(kTextId)) edit->setReadOnly(readOnly);
}

void SigDlg::ShowCurrent() {
  // Taken before any control is disabled, since Qt moves the focus off a widget that gets
  // disabled.
  QWidget* focus = QApplication::focusWidget();
  showing_ = true;
  Signature* sig = current_ >= 0 ? table_.Find(CurrentName()) : nullptr;
  if (!sig) current_ = -1;
  std::uint16_t kind = SIG_FILE_MISSING;
  std::string text;
  if (sig) {
    SetDlgItemString(kGroupId, FormatString("Settings for %.400s", Literal(sig->Name()).c_str()));
    file_->SetText(sig->FileName());
    text = sig->GetText(kind);
  } else {
    SetDlgItemString(kGroupId, std::string());
    file_->SetText(std::string());
  }
  EnableCurrentControls(sig != nullptr);
  ShowText(text, kind);
  showing_ = false;
  if (!sig) {
    // The focus must not stay on a control that has just been disabled.
    const bool keep = focus && (focus == Item(kAddId) || focus == Item(IDOK) ||
                                focus == Item(IDCANCEL) || focus == Item(kHelpButtonId));
    if (!keep) FocusDlgItem(kAddId);
  } else if (kind == SIG_FILE_MISSING && focus == Item(kTextId)) {
    FocusDlgItem(kNamesId);
  }
}

bool SigDlg::StoreCurrent() {
  // With no signature shown there is nothing to store, and callers such as CmAdd and CanClose may
  // go on.
  if (current_ < 0) return true;
  const std::string file = file_->GetText();
  if (table_.SetText(CurrentName(), text_->GetText(), file)) return true;
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, "Signature", "File name \"%.400s\" is invalid.",
                   file.c_str());
  // The user may have clicked another name already; the highlight returns to the signature still
  // shown. NameSelected ignores this change, because the selection equals current_ again.
  names_->SetSelIndex(current_);
  FocusDlgItem(kFileId);
  return false;
}

// The file is read as the name is typed: a probe signature reads it the way
// the writer will, regular files only and without waiting on a pipe or a
// device, and the signature itself changes only when the name is stored.
void SigDlg::FileNameTyped() {
  if (current_ < 0) return;
  const std::string file = file_->GetText();
  if (file.empty()) {
    // Without a file the text shown becomes the signature's own.
    ShowText(text_->GetText(), SIG_INLINE);
    return;
  }
  // The probe starts with an empty text of its own, so what gets shown comes from the file and not
  // from the edit.
  Signature probe(CurrentName(), std::string(), file);
  std::uint16_t kind = SIG_FILE_MISSING;
  const std::string text = probe.GetText(kind);
  ShowText(text, kind);
}

// ---- commands -------------------------------------------------------------------

bool SigDlg::EvCommand(int id) {
  switch (id) {
    case kAddId:
      CmAdd();
      return true;
    case kRenameId:
      CmRename();
      return true;
    case kDeleteId:
      CmDelete();
      return true;
    case kBrowseId:
      CmBrowse();
      return true;
    default:
      return FDialog::EvCommand(id);
  }
}

void SigDlg::EvNotify(int id, Notify what) {
  if (showing_) return;
  if (id == kNamesId && what == Notify::SelChange) NameSelected();
  if (id == kFileId && what == Notify::Change) FileNameTyped();
}

void SigDlg::NameSelected() {
  const int chosen = names_->GetSelIndex();
  if (chosen == current_ || chosen < 0) return;
  // Storing has to come before current_ moves: StoreCurrent files the edits under CurrentName().
  // Going from entry 0 to entry 2, the text is stored under entry 0's name and only then does
  // current_ become 2.
  if (!StoreCurrent()) return;
  current_ = chosen;
  ShowCurrent();
}

void SigDlg::CmAdd() {
  if (!StoreCurrent()) return;
  std::string name;
  AddSigDlg dialog(Window(), table_, name);
  if (dialog.RunModal() != IDOK) return;
  // AddSigDlg has put the signature into the table by now, so only the two lists are left to
  // update.
  const DefaultEntry chosen = ChosenDefaultEntry();
  showing_ = true;
  current_ = names_->AddString(name);
  names_->SetSelIndex(current_);
  AddDefaultName(name);
  SelectDefaultEntry(chosen.name, chosen.mark);
  showing_ = false;
  ShowCurrent();
}

void SigDlg::CmRename() {
  if (current_ < 0) return;
  // What was typed into the text goes with the signature to its new name.
  if (!StoreCurrent()) return;
  const std::string oldName = CurrentName();
  std::string name = oldName;
  RenameSigDlg dialog(Window(), table_, name);
  if (dialog.RunModal() != IDOK) return;
  DefaultEntry chosen = ChosenDefaultEntry();
  // The default follows its signature to the new name; with the old one SelectDefaultEntry would
  // find no entry and fall back to "[None]".
  if (chosen.mark == kNameMark && chosen.name == oldName) chosen.name = name;
  showing_ = true;
  names_->DeleteString(current_);
  // The new name may land at another place in the list, so current_ is taken from AddString.
  current_ = names_->AddString(name);
  names_->SetSelIndex(current_);
  const int old = FindDefaultEntry(oldName, kNameMark);
  if (old >= 0) defaults_->DeleteString(old);
  AddDefaultName(name);
  SelectDefaultEntry(chosen.name, chosen.mark);
  showing_ = false;
  ShowCurrent();
}

void SigDlg::CmDelete() {
  if (current_ < 0) return;
  // Name and default are read while the lists still hold the entry. The edits are not stored,
  // since their signature is going away.
  const std::string name = CurrentName();
  const DefaultEntry chosen = ChosenDefaultEntry();
  table_.Remove(name);
  showing_ = true;
  names_->DeleteString(current_);
  const int count = names_->GetCount();
  // The entry that moves up into the gap is shown next. Deleting index 2 of three leaves a count
  // of 2 and current_ 1; deleting the only entry leaves a count of 0 and current_ -1.
  if (current_ >= count) current_ = count - 1;
  if (current_ >= 0) names_->SetSelIndex(current_);
  const int entry = FindDefaultEntry(name, kNameMark);
  if (entry >= 0) defaults_->DeleteString(entry);
  // A deleted default falls back to "[None]".
  SelectDefaultEntry(chosen.name, chosen.mark);
  showing_ = false;
  ShowCurrent();
}

void SigDlg::CmBrowse() {
  if (current_ < 0) return;
  FileDlgData data(kOfnFileMustExist | kOfnShowHelp, kTextFileFilter, kParamDirectoriesSignatures,
                   file_->GetText());
  FFileOpenDialog dialog(Window(), data, kSelectFileTitleId);
  if (dialog.Execute() != IDOK) return;
  data.SaveToSetting();
  showing_ = true;
  file_->SetText(data.GetFileName());
  showing_ = false;
  // Has to run before StoreCurrent, which stores whatever the text edit shows: it replaces the old
  // text by that of the chosen file, so the two are not stored together.
  FileNameTyped();
  if (StoreCurrent()) ShowCurrent();
}

bool SigDlg::CanClose() {
  if (!FDialog::CanClose() || !StoreCurrent()) return false;
  const DefaultEntry chosen = ChosenDefaultEntry();
  try {
    // Saved first, so that a failure here leaves the default signature's name as it was. "[None]"
    // is kept as an empty name.
    table_.Save();
    DefGroupProps::SetSignatureName(chosen.mark == kNameMark ? chosen.name : std::string());
  } catch (...) {
    // The dialog stays open with everything the user entered.
    ReportCurrentException();
    return false;
  }
  return true;
}

void RunSignaturesDialog(QWidget* parent) {
  // The dialog holds its own table, so both last just for this call.
  SigDlg dialog(parent);
  dialog.RunModal();
}
