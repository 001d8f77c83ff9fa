// The commands of the large text control.
#include <algorithm>

#include "database/text/TextBuf.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/Pattern.h"
#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "toolkit/BigEdit.h"
#include "toolkit/BigEditFindDlg.h"
#include "toolkit/FileOpenHook.h"
#include "toolkit/TextFileReader.h"

namespace {

// Runs the text control's commands. RegisterCommands binds the command numbers to handlers and to
// the conditions that enable them. The editing commands bring the layout up to date, turn caret
// and selection into byte offsets, change the TextBuf, then hand UpdateAfterEdit the first changed
// position, the new caret offset and the net change in bytes. Searches from the dialog, Find Next
// and Copy URL start at an offset and show a hit through SelectRange, which leaves the caret
// behind the match.
constexpr int kFindCaptionId = 4386;     // "Find"
constexpr int kNotFoundId = 4385;        // "Unable to find \"%s\"."
constexpr int kInsertTextFileId = 20646;  // "Insert Text File", also its help
constexpr char kTextFileFilter[] = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*|";
constexpr std::uint32_t kInsertTextFileFlags = 0x101C;
constexpr int kFindTextLimit = 100;

}  // namespace

int BigEditFindDlg::Search(bool fromStart, const std::string& text) {
  return edit_->FindText(fromStart, text) ? 1 : 0;
}

// The enabling lambdas read the control's state when asked, not when registered. The handlers test
// their main conditions again, so a command that arrives while disabled changes nothing.
void BigEdit::RegisterCommands() {
  CommandTable& t = Commands();
  auto editable = [this](CommandEnabler& e) { e.Enable(!readOnly_); };
  auto selected = [this](CommandEnabler& e) { e.Enable(HasSelection()); };
  auto longer = [this](CommandEnabler& e) { e.Enable(text_ && text_->Length() > 2); };
  t.On(CM_UNDO, [](int) {}, [](CommandEnabler& e) { e.Enable(false); });
  t.On(CM_CUT, [this](int) { CmEditCut(); },
       [this](CommandEnabler& e) { e.Enable(!readOnly_ && HasSelection()); });
  t.On(CM_COPY, [this](int) { CmEditCopy(); }, selected);
  t.On(CM_PASTE, [this](int) { CmEditPaste(); }, editable);
  // Needs no selection, unlike Cut: without one the character at the caret goes.
  t.On(CM_DELETE, [this](int) { CmEditDelete(); }, editable);
  t.On(CM_CLEAR, [this](int) { CmEditDelete(); }, editable);
  t.On(CM_SELECT_ALL, [this](int) { CmSelectAll(); }, [](CommandEnabler& e) { e.Enable(); });
  t.On(CM_ROT13, [this](int) { CmRot13(); }, selected);
  t.On(CM_INSERT_TEXT_FILE, [this](int) { CmInsertTextFile(); }, editable);
  t.On(CM_FIND, [this](int) { CmEditFind(); }, longer);
  t.On(CM_FIND_NEXT, [this](int) { CmEditFindNext(); }, [this](CommandEnabler& e) {
    e.Enable(!searchText_.empty() && text_ && text_->Length() > 2);
  });
  t.On(CM_COPY_URL, [this](int) { CmCopyUrl(); }, [](CommandEnabler& e) { e.Enable(); });
}

void BigEdit::CmEditCopy() {
  if (!text_ || !HasSelection()) return;
  BigEditPos from, to;
  OrderedSelection(&from, &to);
  // Offsets count the stored bytes, so line ends inside the selection are copied and wrapped lines
  // add none. From column 3 of a line at 0 to column 2 of a line at 10 gives 12 - 3 = 9 bytes.
  const std::uint32_t a = OffsetOf(from);
  text_->CopyToClipboard(this, a, OffsetOf(to) - a);
}

void BigEdit::CmEditCut() {
  // The selection test matters here: without it CmEditDelete would remove a character that was
  // never copied.
  if (readOnly_ || !HasSelection()) return;
  CmEditCopy();
  CmEditDelete();
}

void BigEdit::CmEditDelete() {
  if (readOnly_ || !text_) return;
  EnsureLayout();
  BigEditPos start;
  std::int64_t delta = 0;
  if (HasSelection()) {
    DeleteSelection(&start, &delta);
    UpdateAfterEdit(start, OffsetOf(start), delta, true);
    return;
  }
  const std::int32_t count = LineCount();
  if (count == 0) return;
  const std::uint32_t at = OffsetOf(caret_);
  std::uint32_t n = 1;
  // At the end of a line the deletion joins it with the next one; at the end of the last line
  // there is nothing to join, so a final CR LF stays.
  if (caret_.column >= Layout().LineLength(*text_, caret_.line)) {
    if (caret_.line >= count - 1) return;
    // CR LF goes as a pair. In "ab\r\ncd" with the caret at column 2, at is 2 and byte 3 is the
    // LF, so n becomes 2 and no lone LF is left behind.
    if (at + 1 < text_->Length() && *text_->At(at + 1) == '\n') n = 2;
  }
  text_->Delete(at, n);
  UpdateAfterEdit(caret_, at, -static_cast<std::int64_t>(n), true);
}

void BigEdit::CmEditPaste() {
  if (readOnly_ || !text_) return;
  EnsureLayout();
  BigEditPos start;
  std::int64_t delta = 0;
  DeleteSelection(&start, &delta);
  const std::uint32_t at = OffsetOf(start);
  const std::uint32_t n = text_->PasteFromClipboard(this, at);
  // Deletion and insertion are reported as one change: replacing 10 selected bytes with 4 gives a
  // delta of -6 and a caret at at + 4.
  UpdateAfterEdit(start, at + n, delta + n, true);
}

void BigEdit::CmSelectAll() {
  if (!text_) return;
  EnsureLayout();
  const std::int32_t count = LineCount();
  if (count == 0) return;
  RepaintSelection();
  anchor_ = {0, 0};
  // LineLength leaves out the CR LF, so a final one is not selected: "ab\r\ncd\r\n" selects 6 of
  // its 8 bytes.
  caret_ = {count - 1, Layout().LineLength(*text_, count - 1)};
  RecomputeX();
  viewport()->update();
  ScrollToCaret();
}

// Does not test readOnly_, so it works in the viewer too.
void BigEdit::CmRot13() {
  if (!text_ || !HasSelection()) return;
  EnsureLayout();
  // Kept as offsets because the new widths can move the wraps, which would make the old line and
  // column pairs point elsewhere. Anchor and caret are saved separately, so the selection keeps
  // its direction.
  const std::uint32_t anchor = OffsetOf(anchor_);
  const std::uint32_t caret = OffsetOf(caret_);
  BigEditPos from, to;
  OrderedSelection(&from, &to);
  const std::uint32_t a = OffsetOf(from);
  const std::uint32_t b = OffsetOf(to);
  text_->Rot13(a, b - a);
  // The widths changed, the length did not: the lines are laid out again
  // from the selection's start, and the selection stays on its text.
  UpdateAfterEdit(from, b, 0, false);
  anchor_ = PosOf(anchor);
  caret_ = PosOf(caret);
  RecomputeX();
  viewport()->update();
}

void BigEdit::CmInsertTextFile() {
  if (readOnly_ || !text_) return;
  EnsureLayout();
  FileOpenRequest request;
  request.parent = this;
  request.helpId = kInsertTextFileId;
  request.title = LoadResString(kInsertTextFileId);
  request.filter = kTextFileFilter;
  request.settingIndex = kParamDirectoriesFiles;
  request.flags = kInsertTextFileFlags;
  const std::optional<std::string> file = RunFileOpenDialog(request);
  if (!file) return;
  HourGlass wait;
  // Constructed before the selection is deleted, so an exception here leaves the text as it was.
  TextFileReader reader(*file);
  BigEditPos start;
  std::int64_t delta = 0;
  DeleteSelection(&start, &delta);
  const std::uint32_t at = OffsetOf(start);
  std::uint32_t n = 0;
  try {
    n = text_->InsertStream(at, reader.Stream());
  } catch (...) {
    // The deletion stands; the control shows it before the error goes on.
    UpdateAfterEdit(start, at, delta, true);
    throw;
  }
  UpdateAfterEdit(start, at + n, delta + n, true);
}

void BigEdit::CmEditFind() {
  if (!text_ || text_->Length() <= 2) return;
  EnsureLayout();
  // The dialog starts with the last search text; its searches come back through FindText while
  // RunModal runs.
  BigEditFindDlg dialog(this, LoadResString(kFindCaptionId), searchText_, kFindTextLimit);
  dialog.RunModal();
}

void BigEdit::CmEditFindNext() {
  if (searchText_.empty() || !text_ || text_->Length() <= 2) return;
  Search(false, searchText_);
}

bool BigEdit::FindText(bool fromStart, const std::string& text) {
  // Stored before searching, so Find Next and the next dialog have the text even when nothing was
  // found.
  searchText_ = text;
  return Search(fromStart, text);
}

bool BigEdit::Search(bool fromStart, const std::string& text) {
  if (!text_) return false;
  EnsureLayout();
  std::uint32_t position = 0;
  std::uint32_t length = 0;
  bool found;
  {
    // The inner block ends the hourglass before the message box can open.
    HourGlass wait;
    // After a hit the caret is at the match's end, so the next search goes on from there: 3 bytes
    // found at 10 make it start at 13.
    const auto start = static_cast<std::int32_t>(fromStart ? 0 : OffsetOf(caret_));
    found = text_->FindString(start, text, &position, &length) != 0;
  }
  if (found) {
    SelectRange(position, position + length);
    return true;
  }
  MessageBoxRes(MB_OK, 0, kFindCaptionId, kNotFoundId, text.c_str());
  return false;
}

// Looks for the configured URL pattern from the caret on, so repeating the command moves on to a
// later URL. An invalid pattern is reported before any search.
void BigEdit::CmCopyUrl() {
  if (!text_) return;
  EnsureLayout();
  const std::string setting = ParamTable::GetString(kParamArticleURLPattern);
  const Pattern pattern(setting);
  if (!pattern.IsValid()) {
    MessageBoxText(MB_OK, 0, kCopyUrlCaption, InvalidUrlPatternText(setting));
    return;
  }
  std::uint32_t position = 0;
  std::uint32_t length = 0;
  bool found;
  {
    HourGlass wait;
    found = text_->FindPattern(static_cast<std::int32_t>(OffsetOf(caret_)), pattern, &position,
                               &length) != 0;
  }
  if (!found) {
    MessageBoxText(MB_OK, 0, kCopyUrlCaption, "Unable to find a URL.");
    return;
  }
  // CmEditCopy takes the selection, so the match has to be selected first; it stays selected
  // afterwards.
  SelectRange(position, position + length);
  CmEditCopy();
}
