/*
 * Shows the outbox as rows under a column header and runs open, delete and find on them. The list
 * calls back here for the row count, row height, painting and row actions, and the hints that
 * arrive in Update are passed on to it. Column edges go from the header through RecomputeColumns
 * into columnX_, which PaintRow reads, so the edges must be worked out again after a resize or a
 * column change. The dialog and Find Next both end in FindFrom, which keeps the text for the next
 * search.
 */
#include "messages/windows/OutBoxClient.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "foundation/AbsDate.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/SetN.h"
#include "foundation/TextHelpers.h"
#include "messages/OutBoxRec.h"
#include "messages/windows/OutBoxColumns.h"
#include "messages/windows/OutBoxCommands.h"
#include "messages/windows/OutBoxFindDlg.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/CommandAction.h"
#include "toolkit/HeaderWin.h"
#include "toolkit/ListBrowser.h"
#include "toolkit/SafeCall.h"
#include "toolkit/StyleFont.h"
#include "toolkit/MenuDescription.h"

namespace {

enum { kStatusColumn, kSubjectColumn, kToColumn, kDateColumn, kColumnCount };

// Two picture columns: failed / sent, then queued / being sent.
constexpr std::array<int, 2> kIconStates = {2, 2};
constexpr std::array<int, 8> kIconIds = {20553, 20554, 20555, 20556, 20551, 20552, 20549, 20550};

// The find text is kept as the find dialog takes it.
constexpr int kFindTextLimit = 100;

// The gap between a column's edge and its text.
constexpr int kTextMargin = 2;

// A local static is built at first use, so a source can be installed at any point of start-up. One
// source serves every client.
OutBoxClient::DateFormatSource& DateSource() {
  static OutBoxClient::DateFormatSource source;
  return source;
}

DateFmtSpec CurrentDateFormat() {
  return DateSource() ? DateSource()() : DateFmtSpec::Parse(std::string());
}

}  // namespace

// The two columns are set independently. A queued message that failed before gives {0, 0}, a sent
// one {1, -1}, and one being sent gives {-1, 1} even when its failed flag is set.
std::array<int, 2> OutBoxClient::StateIcons(const OutBoxItem& item) {
  std::array<int, 2> states = {-1, -1};
  if (item.state == OUTBOX_SENT)
    states[0] = 1;
  else if (item.failed && (item.state == OUTBOX_HELD || item.state == OUTBOX_QUEUED))
    states[0] = 0;
  if (item.state == OUTBOX_QUEUED) states[1] = 0;
  if (item.state == OUTBOX_SENDING) states[1] = 1;
  return states;
}

namespace {
// The menu deletes itself on closing, and the QPointer then turns null, so PopupMenu never returns
// a dangling pointer.
QPointer<QMenu> gPopup;
}  // namespace

// A client that is already open keeps the format it has cached until IntlChanged reads the source
// again.
void OutBoxClient::SetDateFormatSource(DateFormatSource source) { DateSource() = std::move(source); }

OutBoxClient::OutBoxClient(QWidget* parent)
    : QWidget(parent),
      BrowseHeaderMsgHandler(this),
      icons_(kIconStates, kIconIds) {
  // The list comes first because the header takes it as an argument.
  list_ = new ListBrowser(this, this, this);
  header_ = new HeaderWin(this, list_, this, kColumnCount, false, false);
  header_->SetColumnTitle(kStatusColumn, LoadResString(kOutBoxStatusTitleId));
  header_->SetColumnTitle(kSubjectColumn, LoadResString(kOutBoxSubjectTitleId));
  header_->SetColumnTitle(kToColumn, LoadResString(kOutBoxToTitleId));
  header_->SetColumnTitle(kDateColumn, LoadResString(kOutBoxDateTitleId));
  const OutBoxColumnEdges edges = ReadOutBoxColumns();
  header_->SetColumnPositions(edges);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(header_);
  layout->addWidget(list_, 1);
  setFocusProxy(list_);
  // The filter lets eventFilter see the list's focus changes, which the header must follow.
  list_->installEventFilter(this);

  dateFormat_ = CurrentDateFormat();
  LoadColours();
  AddCommands();
  AddAccelerators();
  RecomputeColumns();
}

OutBoxClient::~OutBoxClient() {
  // The list asks this object for rows while it goes; it must go first.
  delete list_;
  // Update tests this pointer. Deleting the list also took it out of its Qt parent, so the QWidget
  // destructor does not delete it a second time.
  list_ = nullptr;
}

QMenu* OutBoxClient::PopupMenu() const { return gPopup.data(); }

// The enablers test the same conditions as the commands themselves. The commands keep their own
// tests because some calls bypass the enablers, such as a double click that reaches CmOpenMessage
// through RowAction.
void OutBoxClient::AddCommands() {
  Commands().On(kCmOutBoxOpenMessage, [this](int) { CmOpenMessage(); },
                [this](CommandEnabler& e) { e.Enable(HasCaretRow()); });
  Commands().On(kCmOutBoxDeleteMessages, [this](int) { CmDeleteMessages(); },
                [this](CommandEnabler& e) { e.Enable(GetSelectedCount() > 0); });
  Commands().On(kCmOutBoxFind, [this](int) { CmFind(); },
                [this](CommandEnabler& e) { e.Enable(GetCachedCount() > 0); });
  Commands().On(kCmOutBoxFindNext, [this](int) { CmFindNext(); }, [this](CommandEnabler& e) {
    e.Enable(GetCachedCount() > 0 && !findText_.empty());
  });
}

void OutBoxClient::AddAccelerators() {
  AcceleratorTable& keys = Accelerators();
  keys.Add(Qt::Key_Delete, Qt::NoModifier, kCmOutBoxDeleteMessages);
  keys.Add(Qt::Key_F, Qt::ControlModifier, kCmOutBoxFind);
  keys.Add(Qt::Key_G, Qt::ControlModifier, kCmOutBoxFindNext);
  keys.Add(Qt::Key_P, Qt::ControlModifier, kCmOutBoxPrint);
  keys.Add(Qt::Key_A, Qt::ControlModifier, kCmOutBoxSelectAll);
}

void OutBoxClient::LoadColours() {
  normalColour_ = QColorFromTColor(ParamTable::GetColor(kParamColorsBrowserNormalColor));
  unreadColour_ = QColorFromTColor(ParamTable::GetColor(kParamColorsBrowserUnreadColor));
  selectedUnreadColour_ =
      QColorFromTColor(ParamTable::GetColor(kParamColorsBrowserSelectedUnreadColor));
}

void OutBoxClient::SettingsChanged(const SetN& changed) {
  static constexpr int kWatched[] = {kParamTimeZoneMinutesFromGMT,
                                     kParamTimeZoneObserveDST,
                                     kParamColorsBrowserNormalColor,
                                     kParamColorsBrowserUnreadColor,
                                     kParamColorsBrowserSelectedUnreadColor,
                                     kParamBrowserNormalFont,
                                     kParamBrowserBoldFont};
  if (std::none_of(std::begin(kWatched), std::end(kWatched),
                   [&](int index) { return changed.Contains(static_cast<std::uint32_t>(index)); }))
    return;
  // The colours are cached and must be read again. The time zone is not: FormatDate asks for it at
  // each paint, so the repaint alone brings the dates up to date.
  LoadColours();
  list_->RecalcRowHeight();
  list_->viewport()->update();
}

void OutBoxClient::IntlChanged() {
  dateFormat_ = CurrentDateFormat();
  list_->viewport()->update();
}

// ---- the list --------------------------------------------------------------

std::int32_t OutBoxClient::GetCount() {
  OutBox* box = GetOutBox();
  return box ? box->GetCount() : 0;
}

void OutBoxClient::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  // The list is null until the constructor makes it and after the destructor deletes it; a hint is
  // dropped then.
  if (list_) list_->Update(this, hint, arg);
}

// With three rows, carets 0 to 2 pass, while -1 and 3 fail. An empty list has no valid caret.
bool OutBoxClient::HasCaretRow() {
  const std::int32_t caret = GetCaret();
  return caret >= 0 && caret < GetCachedCount();
}

bool OutBoxClient::RowAction(std::uint16_t code, std::uint16_t, std::int32_t row,
                             const QPoint& point) {
  switch (code) {
    case kRowLeftDoubleClick:
    case kRowEnter:
      CmOpenMessage();
      return true;
    case kRowRightPress:
      // A right press outside the rows opens no menu but still counts as handled.
      if (row >= 0 && row < GetCachedCount()) ShowPopupMenu(point);
      return true;
    default:
      return false;
  }
}

void OutBoxClient::ShowPopupMenu(const QPoint& listPoint) {
  list_->setFocus(Qt::MouseFocusReason);
  // The menu asks the chain from the list, which has the focus now.
  auto* menu = new QMenu(this);
  // popup() returns at once while the menu stays open, so the menu lives on the heap and goes when
  // it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  MenuDescription::FillContextMenu(menu, kOutBoxPopupMenuId, list_);
  BindMenuCommands(menu);
  gPopup = menu;
  menu->popup(list_->viewport()->mapToGlobal(listPoint));
}

// ---- drawing ---------------------------------------------------------------

void OutBoxClient::AdjustRowHeight(QPaintDevice*, int& rowHeight, int, int) {
  rowHeight = std::max(rowHeight, icons_.RowHeight());
}

// Turns header pixels into list pixels. With an offset of 2, an edge at 102 becomes 100, and a
// negative edge is first raised to 0 and becomes -2. PaintRow indexes the result by column, so it
// needs an entry for each one.
void OutBoxClient::RecomputeColumns() {
  const std::vector<std::int16_t> edges = header_->GetColumnPixelPositions();
  // The header spans the client; the list's rows start inside its frame.
  const int offset = list_->viewport()->mapTo(this, QPoint(0, 0)).x();
  columnX_.clear();
  for (std::int16_t edge : edges) columnX_.push_back(std::max<int>(edge, 0) - offset);
}

void OutBoxClient::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GuardedCall([&] { RecomputeColumns(); });
}

// The time is unsigned and is widened to 64 bits, so a value such as 3000000000 stays positive.
std::string OutBoxClient::FormatDate(std::uint32_t time) const {
  const AbsDate local(static_cast<std::int64_t>(time), TimeZone::Now(), DateTime::kMinute);
  return local.Local().FormatWithSpec(dateFormat_);
}

void OutBoxClient::PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) {
  OutBox* box = GetOutBox();
  // A row the outbox does not have is left undrawn instead of being read.
  if (!box || !box->IsValidIndex(row.row)) return;
  const OutBoxItem item = box->GetItem(row.row);
  const bool highlighted = row.isSelected && row.showHighlight;
  // Queued messages stand out in the unread colours; the other states take the normal text colour.
  QColor colour = item.state == OUTBOX_QUEUED
                      ? (highlighted ? selectedUnreadColour_ : unreadColour_)
                      : TextColour(palette, row, normalColour_);
  dc.setFont(NormalFont());
  dc.setPen(colour);

  // A cell ends where the next column starts, and the last one at the row's end. QRect::right() is
  // the last pixel inside, so a row 300 wide from 0 gives 299 + 1 = 300. Edges that cross give
  // width 0, not a negative one.
  auto cell = [&](int column) {
    const int left = columnX_[static_cast<std::size_t>(column)];
    const int right = column + 1 < kColumnCount ? columnX_[static_cast<std::size_t>(column + 1)]
                                                : row.rect.right() + 1;
    return QRect(left, row.rect.top(), std::max(right - left, 0), row.rect.height());
  };
  const std::array<int, 2> states = StateIcons(item);
  const QRect status = cell(kStatusColumn);
  dc.save();
  // Clipping keeps the pictures from running into the Subject column when Status is narrow.
  dc.setClipRect(status);
  icons_.Draw(dc, status.left() + kTextMargin, row.rect.top(), row.rect.height(), states);
  dc.restore();

  const QFontMetrics metrics(dc.font(), dc.device());
  // drawText with a point places the baseline, not the top, so the ascent is added.
  const int baseline = row.rect.top() + NormalTextOffset() + metrics.ascent();
  auto text = [&](int column, const std::string& value) {
    // The margin comes off both sides, so a cell 4 pixels wide or less draws no text.
    const QRect rect = cell(column).adjusted(kTextMargin, 0, -kTextMargin, 0);
    if (rect.width() <= 0) return;
    dc.save();
    dc.setClipRect(rect);
    dc.drawText(QPoint(rect.left(), baseline), FromAnsi(value));
    dc.restore();
  };
  text(kSubjectColumn, item.subject);
  text(kToColumn, item.destination);
  text(kDateColumn, FormatDate(item.time));
}

// ---- header ----------------------------------------------------------------

void OutBoxClient::ColumnsChanged() {
  const std::vector<std::int16_t> edges = header_->GetColumnPositions();
  // Starting from the defaults, with the copy bounded by the shorter length, leaves every stored
  // edge with a value even if the header returns fewer.
  OutBoxColumnEdges stored = kDefaultOutBoxColumns;
  std::copy_n(edges.begin(), std::min(edges.size(), stored.size()), stored.begin());
  RecomputeColumns();
  list_->viewport()->update();
  // The write can throw, so it comes last, when the list already shows the new columns.
  WriteOutBoxColumns(stored);
}

bool OutBoxClient::eventFilter(QObject* watched, QEvent* event) {
  // The event is only watched here and goes on to the list as usual.
  if (watched == list_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    GuardedCall([&] { header_->SetActive(event->type() == QEvent::FocusIn); });
  return QWidget::eventFilter(watched, event);
}

// ---- commands --------------------------------------------------------------

void OutBoxClient::CmOpenMessage() {
  if (!HasCaretRow()) return;
  GetOutBox()->OpenMessage(GetCaret());
}

void OutBoxClient::CmDeleteMessages() {
  if (GetSelectedCount() == 0) return;
  ListBrowserHighlightKeeper keep(*list_);
  if (!ConfirmAction(kParamConfirmDeleteOutboxMessage, "Delete the selected message(s)?")) return;
  // The selection is read after the question is answered, so the purge takes the rows selected at
  // that moment.
  GetOutBox()->Purge(GetSelection());
}

void OutBoxClient::CmFind() {
  if (GetCachedCount() <= 0) return;
  ListBrowserHighlightKeeper keep(*list_);
  OutBoxFindDlg dialog(this, LoadResString(kOutBoxFindCaptionId), findText_, kFindTextLimit + 1);
  // While the dialog runs, its searches come back through FindFrom and move the caret and
  // findText_, so its result is not needed here.
  dialog.RunModal();
  list_->setFocus();
}

void OutBoxClient::CmFindNext() {
  if (GetCachedCount() <= 0 || findText_.empty()) return;
  FindFrom(false, findText_);
}

bool OutBoxClient::FindFrom(bool fromStart, const std::string& text) {
  // Stored before the search, so Find Next can repeat a text that was not found. CmFindNext passes
  // findText_ itself, which makes this a harmless self-assignment.
  findText_ = text;
  std::int32_t found = -1;
  {
    // The inner block ends the wait cursor before the message box can appear.
    HourGlass wait;
    // A caret on row 4 starts the search at row 5, so repeated searches move on; a caret of -1
    // starts at row 0.
    found = GetOutBox()->FindNext(text, fromStart ? 0 : GetCaret() + 1);
  }
  if (found < 0) {
    MessageBoxRes(MB_OK | MB_ICONINFORMATION, 0, kOutBoxFindCaptionId, kOutBoxNoMoreMatchesId,
                  text.c_str());
    return false;
  }
  list_->SetCaret(found, true);
  return true;
}
