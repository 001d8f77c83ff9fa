/*
 * Shows a model's rows in a scrolling viewport and turns keys, mouse, wheel and scroll bar actions
 * into changes of the model's top row, caret, anchor and selection. Such changes are made between
 * BeginChange, which saves the old state, and EndChange, which compares, moves the pixels and
 * repaints the rows that differ. The saved state is a single set of fields, so brackets must not
 * nest, and Layout, which may open one itself, has to be called outside them. A left press the
 * owner does not take starts a drag, carried on by mouse moves and a timer until the release or
 * the loss of focus.
 */
#include "toolkit/ListBrowser.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

#include "database/docview/ChangeList.h"
#include "foundation/IntlSettings.h"
#include "foundation/ParamTable.h"
#include "toolkit/ListIterator.h"
#include "toolkit/ListPainter.h"
#include "toolkit/SafeCall.h"

namespace {

// The bar counts in hundredths of the scrollable rows, not in rows. SetScrollBox converts a top
// row to this scale and OnScrollAction converts back, so both must use the same range.
constexpr int kScrollRange = 100;
constexpr int kWheelRows = 3;

// Qt cannot read the Scroll Lock toggle; it counts as off.
bool ScrollLockOn() { return false; }

std::uint16_t KeyFlags(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {}) {
  std::uint16_t flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= kKeyFlagShift;
  if (modifiers & Qt::ControlModifier) flags |= kKeyFlagControl;
  if (buttons & Qt::LeftButton) flags |= kKeyFlagLeftButton;
  if (buttons & Qt::RightButton) flags |= kKeyFlagRightButton;
  return flags;
}

}  // namespace

// Both pointers are used before the constructor ends: RecalcRowHeight measures through the painter
// and reads the count and top from the iterator. They must be ready for calls by then.
ListBrowser::ListBrowser(QWidget* parent, ListIterator* iterator, ListPainter* painter)
    : QAbstractScrollArea(parent), iterator_(iterator), painter_(painter) {
  setObjectName(QStringLiteral("ListBrowser"));
  setWindowTitle(QStringLiteral("ListBrowser"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A press hands the focus on itself (to the pane, which passes it here).
  setFocusPolicy(Qt::TabFocus);
  // Painting covers the whole viewport, and scrolling moves its pixels.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setRange(0, kScrollRange);
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          Guarded([this](int action) { OnScrollAction(action); }));
  // An interval of 0 would make the timer fire on every pass of the event loop, hence the minimum
  // of 1 ms.
  autoScrollTimer_.setInterval(std::max(IntlSettings::KeyboardSpeed(), 1));
  connect(&autoScrollTimer_, &QTimer::timeout, this,
          Guarded([this](auto&&...) { AutoScrollStep(); }));
  AddCommands();
  RecalcRowHeight();
}

ListBrowser::~ListBrowser() = default;

std::int32_t ListBrowser::Count() const { return iterator_->GetCachedCount(); }

std::int32_t ListBrowser::GetCaret() const { return iterator_->GetCaret(); }

// The new iterator is stored first, because the layout that follows clamps the top row against its
// count. The painter stays the same.
void ListBrowser::SetIterator(ListIterator* iterator) {
  iterator_ = iterator;
  RecalcRowHeight();
  viewport()->update();
  iterator_->SelectionChanged();
}

// The heights are kept at 1 or more because Layout, RowAtY and others divide by rowHeight_. Layout
// opens a bracket when it has to move the top row, so this must not be called inside one.
void ListBrowser::RecalcRowHeight() {
  const ListRowMetrics metrics = painter_->MeasureRows(viewport());
  rowHeight_ = std::max(metrics.rowHeight, 1);
  aveCharWidth_ = std::max(metrics.aveCharWidth, 1);
  Layout(viewport()->height());
  viewport()->update();
}

// ---- change bracket -------------------------------------------------------

void ListBrowser::BeginChange() {
  // The copy of the selection in scratch_ is what EndChange compares with. It becomes the set of
  // rows to repaint there.
  savedTop_ = iterator_->Top();
  savedCaret_ = iterator_->Caret();
  scratch_ = iterator_->Selection();
}

// Forces a repaint of a row whose selection stays the same. Flipping its bit in the saved copy
// makes it differ from the selection at EndChange. A second call for the same row, or a real
// selection change of it in the same bracket, would cancel the mark.
void ListBrowser::MarkRow(std::int32_t row) {
  if (row < 0 || row >= Count()) return;
  const auto r = static_cast<std::uint32_t>(row);
  scratch_.Set(r, !scratch_.Contains(r));
}

// Rows are repainted when their selection changed, when they lost or gained the caret, or when
// MarkRow named them. With notify set, the model is told of a selection change even if none took
// place.
void ListBrowser::EndChange(bool notify, bool paintNow) {
  // The exclusive or leaves just the rows that differ: with 3 and 5 selected before and 5 and 8
  // now, 3 and 8 remain. The caret rows are added after it, since bits set earlier would be
  // flipped by it.
  scratch_ ^= iterator_->Selection();
  const std::int32_t caret = iterator_->Caret();
  if (caret != savedCaret_) {
    if (savedCaret_ >= 0) scratch_.Add(static_cast<std::uint32_t>(savedCaret_));
    if (caret >= 0) scratch_.Add(static_cast<std::uint32_t>(caret));
  }
  const std::int32_t d = iterator_->Top() - savedTop_;
  bool everything = false;
  if (d != 0) {
    // After a move of a whole view or more, no old row is still on screen, so there are no pixels
    // worth moving.
    everything = std::abs(d) >= visibleRows_;
    if (everything) {
      if (paintNow)
        viewport()->repaint();
      else
        viewport()->update();
    } else {
      // This must come before the loop below, as it takes the rows it exposes out of scratch_.
      ScrollView(d, paintNow);
    }
  }
  if (!everything) {
    const std::int32_t top = iterator_->Top();
    const std::int32_t end = std::min(top + visibleRows_, Count());
    std::int32_t run = -1;
    // Neighbouring marked rows are joined into one rectangle. The loop runs one step past the last
    // visible row to close an open run: with top 10, end 15 and rows 11, 12 and 14 marked, it
    // paints 11 to 12 and then, at row 15, row 14.
    for (std::int32_t row = top; row <= end; ++row) {
      const bool marked = row < end && scratch_.Contains(static_cast<std::uint32_t>(row));
      if (marked && run < 0) run = row;
      if (!marked && run >= 0) {
        RepaintRows(run, row - 1, paintNow);
        run = -1;
      }
    }
  }
  if (d != 0) SetScrollBox();
  scratch_.Clear();
  // The report comes last, when the saved state is no longer needed, so a handler that changes
  // this list can open a bracket of its own.
  if (notify) iterator_->SelectionChanged();
}

QRect ListBrowser::RowsRect(std::int32_t first, std::int32_t last) const {
  const int y = (first - iterator_->Top()) * rowHeight_;
  return QRect(0, y, viewport()->width(), (last - first + 1) * rowHeight_);
}

void ListBrowser::RepaintRows(std::int32_t first, std::int32_t last, bool paintNow) {
  const QRect rect = RowsRect(first, last);
  if (paintNow)
    viewport()->repaint(rect);
  else
    viewport()->update(rect);
}

// Moves the pixels by d rows; the rows it exposes are drawn anew and need no
// further repaint.
void ListBrowser::ScrollView(std::int32_t d, bool paintNow) {
  // The iterator already holds the new top row here. Moving down by 2 rows of 20 pixels gives dy =
  // -40: the picture goes up and a strip of 40 pixels at the bottom is exposed.
  const int dy = -d * rowHeight_;
  viewport()->scroll(0, dy);
  const std::int32_t top = iterator_->Top();
  const std::int32_t first = d > 0 ? top + visibleRows_ - d : top;
  const std::int32_t last = d > 0 ? top + visibleRows_ - 1 : top - d - 1;
  for (std::int32_t row = first; row <= last; ++row)
    if (row >= 0) scratch_.Remove(static_cast<std::uint32_t>(row));
  // QWidget::scroll has already scheduled a paint of the exposed strip; the repaint below only
  // makes it happen at once.
  if (!paintNow) return;
  const int h = viewport()->height();
  const int w = viewport()->width();
  viewport()->repaint(d > 0 ? QRect(0, h + dy, w, -dy) : QRect(0, 0, w, dy));
}

// The two ends are set directly, so the box touches the end of the bar exactly when the last full
// view is reached. In between the place is scaled: with 1000 rows, 20 full rows and top 490, it is
// 490 * 100 / 980 = 50. The test for top 0 comes first, so a list that fits stays at 0.
void ListBrowser::SetScrollBox() {
  const std::int64_t top = iterator_->Top();
  const std::int64_t count = Count();
  int position = 0;
  if (top == 0)
    position = 0;
  else if (top + fullRows_ >= count)
    position = kScrollRange;
  else
    position = static_cast<int>(top * kScrollRange / std::max<std::int64_t>(count - fullRows_, 1));
  QScrollBar* bar = verticalScrollBar();
  // The bar only mirrors a move already made, so its value change must not be announced as a new
  // one.
  const QSignalBlocker block(bar);
  bar->setEnabled(count > fullRows_);
  bar->setPageStep(
      std::clamp<int>(static_cast<int>(fullRows_ * kScrollRange / std::max<std::int64_t>(count, 1)),
                      1, kScrollRange));
  bar->setValue(position);
}

// ---- layout and scrolling -------------------------------------------------

void ListBrowser::Layout(int height) {
  // visibleRows_ counts a row cut off at the bottom and serves repainting; fullRows_ does not and
  // serves scrolling and paging. A height of 110 with rows of 20 gives 6 and 5.
  visibleRows_ = (height + rowHeight_ - 1) / rowHeight_;
  fullRows_ = std::max(height / rowHeight_, 1);
  const std::int32_t count = Count();
  // A taller view or a shorter list can leave blank space below the last row. With 100 rows, top
  // 90 and 20 full rows, the top goes back to 80.
  if (count < iterator_->Top() + fullRows_) {
    BeginChange();
    iterator_->SetTop(std::max(count - fullRows_, 0));
    EndChange(false, false);
  }
  SetScrollBox();
}

// Moves the top row just far enough to keep the margin between caret and edge. With 100 rows, 10
// full rows, margin 2, top 20 and caret 29, the top becomes 22, leaving rows 30 and 31 below the
// caret. At the ends of the list the clamps win over the margin.
void ListBrowser::EnsureCaretVisible() {
  const std::int32_t count = Count();
  const std::int32_t caret = iterator_->Caret();
  const std::int32_t top = iterator_->Top();
  int margin = std::max<int>(ParamTable::GetInt(kParamBrowserScrollMargin), 0);
  // With a margin this large no row could be clear of both edges, so the view would jump at each
  // move.
  if (2 * margin + 1 > fullRows_) margin = 0;
  if (caret < top + margin)
    iterator_->SetTop(std::max(caret - margin, 0));
  else if (caret >= top + fullRows_ - margin)
    iterator_->SetTop(std::max(std::min(caret - fullRows_ + 1 + margin, count - fullRows_), 0));
}

void ListBrowser::ScrollBy(std::int32_t d) {
  const std::int32_t top = iterator_->Top();
  // The upper bound is held at 0 or more, so a list shorter than the view cannot be moved down and
  // the bounds stay in order, as std::clamp requires.
  d = std::clamp(d, -top, std::max(Count() - fullRows_ - top, 0));
  iterator_->SetTop(top + d);
}

// The base class would update the whole viewport whenever a bar value changes. Here the pixels are
// moved by EndChange instead.
void ListBrowser::scrollContentsBy(int, int) {}

void ListBrowser::OnScrollAction(int action) {
  std::int32_t d = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      d = -1;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      d = 1;
      break;
    case QAbstractSlider::SliderPageStepSub:
      d = -(fullRows_ - 1);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      d = fullRows_ - 1;
      break;
    case QAbstractSlider::SliderMove: {
      // This reverses the scale of SetScrollBox: position 50 with 1000 rows and 20 full rows gives
      // row 50 * 980 / 100 = 490. The 64-bit span keeps the product from overflowing in long
      // lists.
      const std::int64_t span = std::max(Count() - fullRows_, 1);
      d = static_cast<std::int32_t>(verticalScrollBar()->sliderPosition() * span / kScrollRange) -
          iterator_->Top();
      break;
    }
    default:
      return;
  }
  BeginChange();
  ScrollBy(d);
  EndChange(false, true);
  // The bar shows the top row's place, not where Qt's step would put it.
  SetScrollBox();
  // Qt copies the slider position into the value once this signal returns, so the position must
  // already agree with the value just set.
  verticalScrollBar()->setSliderPosition(verticalScrollBar()->value());
}

void ListBrowser::wheelEvent(QWheelEvent* event) {
  GuardedCall([&] {
    // Fine-grained wheels send parts of a notch, and a notch is 120. Three events of 50 add up to
    // 150, which gives one step and keeps 30 for the next event. Turning the wheel the other way
    // works alike, as the division rounds towards zero.
    wheelRemainder_ += event->angleDelta().y();
    const int steps = wheelRemainder_ / 120;
    wheelRemainder_ -= steps * 120;
    if (steps == 0 || Count() <= 0) return;
    BeginChange();
    ScrollBy(-steps * kWheelRows);
    EndChange(false, true);
  });
  event->accept();
}

void ListBrowser::resizeEvent(QResizeEvent*) {
  GuardedCall([&] {
    // This is read before Layout changes the row counts and perhaps the top. A caret the user had
    // scrolled out of sight is left there, so a resize does not pull the view back to it.
    const std::int32_t caret = iterator_->Caret();
    const bool caretShown =
        Count() > 0 && caret >= iterator_->Top() && caret < iterator_->Top() + fullRows_;
    Layout(viewport()->height());
    if (caretShown) {
      BeginChange();
      EnsureCaretVisible();
      EndChange(false, false);
    }
  });
}

// ---- selection ------------------------------------------------------------

bool ListBrowser::SelectCaret(bool ctrl, bool shift) {
  // Sets the rows between anchor and caret to one state and returns that state, which LeftPress
  // keeps to decide whether the drag selects or deselects. The caret and anchor must be real rows,
  // since a negative one would turn into a huge unsigned number.
  SetN& selection = iterator_->Selection();
  const std::int32_t caret = iterator_->Caret();
  bool state = true;
  if (shift) {
    // Shift spreads the anchor row's own state over the span, so it is read before the selection
    // is cleared. The anchor stays put, which lets a further Shift move resize the same span.
    state = selection.Contains(static_cast<std::uint32_t>(iterator_->Anchor()));
  } else {
    state = ctrl ? !selection.Contains(static_cast<std::uint32_t>(caret)) : true;
    iterator_->SetAnchor(caret);
  }
  if (!ctrl) selection.Clear();
  const std::int32_t anchor = iterator_->Anchor();
  for (std::int32_t row = std::min(caret, anchor); row <= std::max(caret, anchor); ++row)
    selection.Set(static_cast<std::uint32_t>(row), state);
  return state;
}

void ListBrowser::SetCaret(std::int32_t row, bool notify) {
  if (row < 0 || row >= Count()) return;
  BeginChange();
  iterator_->SetCaretRow(row);
  EnsureCaretVisible();
  iterator_->Selection().Clear();
  iterator_->Selection().Add(static_cast<std::uint32_t>(row));
  iterator_->SetAnchor(row);
  EndChange(notify, true);
}

void ListBrowser::MoveCaret(bool down) {
  if (Count() <= 0) return;
  BeginChange();
  MoveKey(down ? Qt::Key_Down : Qt::Key_Up, false, false);
  EndChange(true, true);
}

void ListBrowser::SelectAll() {
  BeginChange();
  iterator_->Selection().Fill(static_cast<std::uint32_t>(Count()));
  EndChange(true, true);
}

void ListBrowser::DeselectAll() {
  BeginChange();
  const std::int32_t caret = iterator_->Caret();
  iterator_->Selection().Clear();
  iterator_->Selection().Add(static_cast<std::uint32_t>(caret));
  iterator_->SetAnchor(caret);
  EnsureCaretVisible();
  EndChange(true, true);
}

void ListBrowser::AddCommands() {
  // DeselectAll adds the caret row without a range check, so the commands are enabled only while
  // there are rows.
  auto hasRows = [this](CommandEnabler& ce) { ce.Enable(Count() > 0); };
  Commands().On(
      kCmSelectAll, [this](int) { SelectAll(); }, hasRows);
  Commands().On(
      kCmDeselectAll, [this](int) { DeselectAll(); }, hasRows);
}

// ---- keys -----------------------------------------------------------------

// A caret move (the key table); false for a key the list does not know.
bool ListBrowser::MoveKey(int key, bool ctrl, bool shift) {
  // Callers must have a bracket open and at least one row; with none, count - 1 would put the
  // caret at -1.
  const std::int32_t count = Count();
  const std::int32_t caret = iterator_->Caret();
  const std::int32_t top = iterator_->Top();
  const bool lock = ScrollLockOn();
  // A page is one row short of the full view, so one row stays in sight as a link between pages.
  const std::int32_t page = fullRows_ - 1;
  bool follow = true;  // the view follows the caret, and the selection too
  switch (key) {
    case Qt::Key_Up:
      if (lock)
        ScrollBy(-1);
      else
        iterator_->SetCaretRow(std::max(caret - 1, 0));
      break;
    case Qt::Key_Down:
      if (lock)
        ScrollBy(1);
      else
        iterator_->SetCaretRow(std::min(caret + 1, count - 1));
      break;
    case Qt::Key_PageUp:
      if (lock)
        ScrollBy(-page);
      else
        iterator_->SetCaretRow(std::max(caret - page, 0));
      break;
    case Qt::Key_PageDown:
      if (lock)
        ScrollBy(page);
      else
        iterator_->SetCaretRow(std::min(caret + page, count - 1));
      break;
    case Qt::Key_Home:
    case Qt::Key_End: {
      const bool home = key == Qt::Key_Home;
      if (ctrl)
        iterator_->SetCaretRow(home ? 0 : count - 1);
      else
        iterator_->SetCaretRow(home ? top : std::min(top + fullRows_ - 1, count - 1));
      // Plain Home and End go to the edges of the view and must not scroll. With a scroll margin,
      // following the caret would shift the view, and each further press would shift it again.
      if (ctrl) EnsureCaretVisible();
      SelectCaret(false, shift);
      return true;
    }
    case Qt::Key_Space:
      SelectCaret(ctrl, shift);
      EnsureCaretVisible();
      return true;
    default:
      follow = false;
  }
  if (!follow) return false;
  EnsureCaretVisible();
  // Ctrl with an arrow or page key moves the caret alone; selection and anchor stay, and
  // Ctrl+Space can then toggle the row reached.
  if (!ctrl) SelectCaret(false, shift);
  return true;
}

void ListBrowser::keyPressEvent(QKeyEvent* event) {
  bool known = false;
  GuardedCall([&] {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Alt with a key belongs to the menus and accelerators.
    if (Count() <= 0 || (modifiers & Qt::AltModifier)) return;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      known = true;
      // Enter is taken even when the caret row is not selected, but then does nothing. The action
      // runs with no bracket open.
      const std::int32_t caret = iterator_->Caret();
      if (iterator_->Selection().Contains(static_cast<std::uint32_t>(caret)))
        iterator_->RowAction(kRowEnter, KeyFlags(modifiers), caret, QPoint(0, 0));
      return;
    }
    BeginChange();
    known = MoveKey(event->key(), ctrl, shift);
    EndChange(known, true);
  });
  // Other keys go on to the pane and the accelerators.
  if (known)
    event->accept();
  else
    event->ignore();
}

// ---- mouse ----------------------------------------------------------------

std::int32_t ListBrowser::RowAtY(int y) const {
  if (y < 0) return -1;
  const std::int32_t count = Count();
  // A y below the viewport gives the count even where the list goes on, so a drag past the edge
  // scrolls instead of picking an unseen row. Inside it, top 10, y 45 and rows of 20 give row 12.
  if (y >= viewport()->height()) return count;
  return std::min(iterator_->Top() + y / rowHeight_, count);
}

void ListBrowser::TakeFocus() {
  if (hasFocus()) return;
  // The pane decides where its focus goes; it passes it to its list.
  QWidget* parent = parentWidget();
  if (parent && parent->focusProxy())
    parent->setFocus(Qt::MouseFocusReason);
  else
    setFocus(Qt::MouseFocusReason);
}

void ListBrowser::LeftPress(QMouseEvent* event) {
  if (captured_) return;
  TakeFocus();
  const std::int32_t row = RowAtY(event->position().toPoint().y());
  if (row < 0 || row >= Count()) return;
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  BeginChange();
  iterator_->SetCaretRow(row);
  dragSelects_ = SelectCaret(ctrl, shift);
  // The bracket is closed before the owner hears of the press, so the owner finds the new caret
  // and selection in place.
  EndChange(true, true);
  dragRow_ = row;
  ownerHandledPress_ =
      iterator_->RowAction(kRowLeftPress, KeyFlags(event->modifiers(), event->buttons()), row,
                           event->position().toPoint());
  captured_ = !ownerHandledPress_;
}

// The caret and selection stay as they are, and the owner gets the caret row, not the row under
// the pointer.
void ListBrowser::RightPress(QMouseEvent* event, std::uint16_t code) {
  TakeFocus();
  iterator_->RowAction(code, KeyFlags(event->modifiers(), event->buttons()), GetCaret(),
                       event->position().toPoint());
}

void ListBrowser::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() == Qt::LeftButton)
      LeftPress(event);
    else if (event->button() == Qt::RightButton)
      RightPress(event, kRowRightPress);
  });
  event->accept();
}

void ListBrowser::mouseDoubleClickEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() == Qt::RightButton) {
      RightPress(event, kRowRightDoubleClick);
      return;
    }
    if (event->button() != Qt::LeftButton) return;
    // Qt sends the second press of a double click as this event alone. Where the owner used the
    // first press itself, the second has to count as another press or it would be lost.
    if (ownerHandledPress_) {
      LeftPress(event);
      return;
    }
    // Only a row of the list opens: below the last row there is nothing.
    const std::int32_t row = RowAtY(event->position().toPoint().y());
    if (row < 0 || row >= Count()) return;
    iterator_->RowAction(kRowLeftDoubleClick, KeyFlags(event->modifiers(), event->buttons()), row,
                         event->position().toPoint());
  });
  event->accept();
}

void ListBrowser::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) EndCapture();
  event->accept();
}

void ListBrowser::EndCapture() {
  captured_ = false;
  StopAutoScroll();
}

void ListBrowser::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (!captured_) return;
    const std::int32_t row = RowAtY(event->position().toPoint().y());
    if (row >= 0 && row < Count()) {
      StopAutoScroll();
      BeginChange();
      DragSelectTo(row);
      EndChange(true, true);
    } else {
      // A pointer below the last row of a short list also comes here; the timer then takes the
      // caret to the last row.
      StartAutoScroll(row < 0 ? -1 : 1);
    }
  });
  event->accept();
}

// Needs an open bracket. A selecting drag works from the anchor: with anchor 5, last row 9 and new
// row 7, rows 8 and 9 are dropped and 5 to 7 selected. A deselecting drag clears every row between
// the last position and the new one, including those a fast mouse skipped, and does not restore
// them on the way back.
void ListBrowser::DragSelectTo(std::int32_t row) {
  SetN& selection = iterator_->Selection();
  const std::int32_t anchor = iterator_->Anchor();
  if (dragSelects_) {
    // Rows that left the span since the last move lose their selection.
    const std::int32_t oldLow = std::min(anchor, dragRow_), oldHigh = std::max(anchor, dragRow_);
    const std::int32_t low = std::min(anchor, row), high = std::max(anchor, row);
    for (std::int32_t r = oldLow; r <= oldHigh; ++r)
      if (r < low || r > high) selection.Remove(static_cast<std::uint32_t>(r));
    for (std::int32_t r = low; r <= high; ++r) selection.Add(static_cast<std::uint32_t>(r));
  } else {
    for (std::int32_t r = std::min(dragRow_, row); r <= std::max(dragRow_, row); ++r)
      selection.Remove(static_cast<std::uint32_t>(r));
  }
  iterator_->SetCaretRow(row);
  dragRow_ = row;
}

void ListBrowser::StartAutoScroll(int direction) {
  // The direction is stored first because AutoScrollDone reads it.
  autoScrollDirection_ = direction;
  if (AutoScrollDone()) {
    StopAutoScroll();
    return;
  }
  autoScrollTimer_.setInterval(std::max(IntlSettings::KeyboardSpeed(), 1));
  if (!autoScrollTimer_.isActive()) autoScrollTimer_.start();
}

void ListBrowser::StopAutoScroll() {
  autoScrollTimer_.stop();
  autoScrollDirection_ = 0;
}

// The scroll stops at the end it runs towards.
bool ListBrowser::AutoScrollDone() const {
  const std::int32_t count = Count();
  const std::int32_t caret = iterator_->Caret();
  if (count <= 0 || autoScrollDirection_ == 0) return true;
  // The caret decides, not the top row: the view may be at its end while the drag has yet to reach
  // the last row.
  return autoScrollDirection_ < 0 ? caret <= 0 : caret >= count - 1;
}

void ListBrowser::AutoScrollStep() {
  if (!captured_ || AutoScrollDone()) {
    StopAutoScroll();
    return;
  }
  const std::int32_t count = Count();
  BeginChange();
  ScrollBy(autoScrollDirection_);
  const std::int32_t top = iterator_->Top();
  // The drag goes to the row at the edge the view moves towards, even one partly visible. With 100
  // rows, 6 visible and a new top of 41, that is row 46.
  const std::int32_t row =
      autoScrollDirection_ < 0 ? top : std::max(std::min(top + visibleRows_ - 1, count - 1), 0);
  DragSelectTo(row);
  EndChange(true, true);
  if (AutoScrollDone()) StopAutoScroll();
}

// ---- focus and painting ---------------------------------------------------

// The focus decides whether the selection shows.  Only a repaint is asked
// for here: the focus also leaves while the owner is being destroyed, when
// the model may be gone already.
void ListBrowser::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // A menu that pops up and goes leaves the list as it was.
  if (event->reason() == Qt::PopupFocusReason) return;
  hasFocus_ = true;
  viewport()->update();
}

void ListBrowser::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason) return;
  hasFocus_ = false;
  // The button may be released elsewhere once the focus is gone, so the drag ends here instead of
  // waiting for a release.
  EndCapture();
  viewport()->update();
}

void ListBrowser::SetKeepHighlight(bool keep) {
  if (keep == keepHighlight_) return;
  keepHighlight_ = keep;
  // With the focus the highlight shows anyway, so the flag changes nothing on screen.
  if (!hasFocus_) viewport()->update();
}

void ListBrowser::paintEvent(QPaintEvent* event) {
  GuardedCall([&] {
    QPainter dc(viewport());
    const QRect update = event->rect();
    const std::int32_t count = Count();
    const std::int32_t top = iterator_->Top();
    const std::int32_t caret = iterator_->Caret();
    const int width = viewport()->width();
    int y = 0;
    for (std::int32_t row = top; row < count && y < viewport()->height(); ++row, y += rowHeight_) {
      // QRect::bottom is the last pixel inside, hence the unequal tests: for an update of pixels
      // 40 to 59 and rows of 20, only the row at y 40 is drawn. Skipped rows still advance y,
      // which the fill below relies on.
      if (y + rowHeight_ <= update.top() || y > update.bottom()) continue;
      ListRow item;
      item.row = row;
      item.isCaret = row == caret;
      item.isSelected = iterator_->Selection().Contains(static_cast<std::uint32_t>(row));
      item.showHighlight = hasFocus_ || keepHighlight_;
      item.rect = QRect(0, y, width, rowHeight_);
      item.update = update;
      painter_->DrawRow(dc, palette(), item);
    }
    // Qt does not erase an opaque viewport, so the space below the last row would keep old pixels
    // without this fill.
    if (y < viewport()->height())
      dc.fillRect(QRect(0, y, width, viewport()->height() - y),
                  palette().color(QPalette::Active, QPalette::Base));
  });
}

// ---- the document ---------------------------------------------------------

void ListBrowser::Update(ListIterator* iterator, std::int16_t hint, HintArg arg) {
  // The model takes in the change before the test below, so one that is not on show also follows
  // the renumbering of its rows.
  if (hint == HINT_LIST_CHANGED) iterator->Update(hint, FromHintArg<ChangeList>(arg));
  if (iterator != iterator_) return;
  switch (hint) {
    case HINT_ITEM_CHANGED:
      // The argument is pointer-sized, so its range is checked before it is narrowed to a row
      // number.
      if (arg < 0 || arg >= Count()) return;
      BeginChange();
      MarkRow(static_cast<std::int32_t>(arg));
      EndChange(false, false);
      break;
    case HINT_LIST_CHANGED:
      // Layout repaints only if the top row moves, but rows may have changed under the same top,
      // so the whole view is marked.
      viewport()->update();
      Layout(viewport()->height());
      iterator_->SelectionChanged();
      break;
    case HINT_REPAINT:
      viewport()->update();
      break;
    default:
      break;
  }
}
