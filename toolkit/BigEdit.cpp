/*
 * Draws and edits the text of a TextBuf as rows of equal height, with its own caret, selection and
 * scrolling. The layout object maps byte offsets to row and column, and columns to pixels; caret,
 * anchor and top line are kept as rows, so they hold only for the current layout. Typing and
 * Backspace change the buffer first and then call UpdateAfterEdit, which lays out the touched
 * rows, repaints them and moves the caret. Layout does not start until EnsureLayout is first
 * called.
 */
#include "toolkit/BigEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <limits>

#include "database/text/TextBuf.h"
#include "foundation/IntlSettings.h"
#include "foundation/ParamTable.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/SafeCall.h"
#include "toolkit/StyleFont.h"

namespace {

// Column deltas that mean the end and the start of a line.
constexpr std::int64_t kToLineEnd = std::numeric_limits<std::int32_t>::max();
// Added to a column in 64 bits, these limits cannot overflow, and MoveCaret clamps the sum to the
// row: from column 5 the upper one ends at the row's length, this one at 0.
constexpr std::int64_t kToLineStart = std::numeric_limits<std::int32_t>::min();

// The text font of a style; a style without a face is the widget's font.
QFont TextFontOf(const FontStyle& style, const QWidget& widget) {
  QFont font = style.Face().empty() ? widget.font() : FontFromStyle(style);
  // Rows are drawn in runs and measured byte by byte: without kerning and
  // shaping both give the same widths.
  font.setKerning(false);
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

}  // namespace

BigEdit::BigEdit(QWidget* parent, bool readOnly, bool wordWrap, const Appearance& appearance)
    : QAbstractScrollArea(parent), readOnly_(readOnly), wordWrap_(wordWrap), appearance_(appearance) {
  setWindowTitle(QStringLiteral("BigEdit"));
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  // Qt no longer clears the viewport before a paint, so paintEvent has to fill each exposed pixel
  // itself, the margin and the empty space below the text included.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setRange(0, 100);
  horizontalScrollBar()->setRange(0, 100);
  // The bars hold only a percentage, too coarse for single rows of a long text, so scrolling
  // follows the action (step, page or drag) and not the value.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          Guarded([this](int action) { VScrollAction(action); }));
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          Guarded([this](int action) { HScrollAction(action); }));
  connect(&dragTimer_, &QTimer::timeout, this, [this] { GuardedCall([this] { DragStep(); }); });
  leftMargin_ = std::max(style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this), 2);
  RegisterCommands();
  Remeasure(false);
}

BigEdit::~BigEdit() = default;

// Settings and layout ----------------------------------------------------

BigEditLayout::Settings BigEdit::LayoutSettings() const {
  BigEditLayout::Settings s;
  s.wordWrap = wordWrap_;
  s.wrapColumn = appearance_.wrapColumn;
  s.textWidth = textWidth_;
  s.tabWidth = tabWidth_;
  s.quoteMarkers = appearance_.quoteMarkers;
  return s;
}

// Derives the pixel measures from the font, then lays the text out with them. The byte widths and
// textWidth_ must be set before LayoutAll uses them, and the clamps need the new rows. Line height
// is at least 1 because other methods divide by it. With an average character width of 7 and a tab
// spacing of 8, a tab is 56 pixels wide.
void BigEdit::Remeasure(bool keepPositions) {
  font_ = TextFontOf(appearance_.font, *this);
  const QFontMetrics metrics(font_, viewport());
  charWidth_ = std::max(metrics.averageCharWidth(), 1);
  tabWidth_ = std::max(appearance_.tabSpacing, 0) * charWidth_;
  lineHeight_ = std::max(metrics.height() + std::max(metrics.leading(), 0), 1);
  ascent_ = metrics.ascent();
  caretWidth_ = std::max(charWidth_ / 4, 2);
  std::array<std::int32_t, 256> widths{};
  for (int b = 0; b < 256; ++b) {
    const QString s = FromAnsi(std::string(1, static_cast<char>(b)));
    widths[static_cast<std::size_t>(b)] = s.isEmpty() ? 0 : metrics.horizontalAdvance(s);
  }
  layout_.SetCharWidths(widths);
  visibleRows_ = viewport()->height() / lineHeight_;
  textWidth_ = std::max(viewport()->width() - 2 * leftMargin_, 0);
  LayoutAll(keepPositions);
  ClampTopLine();
  ClampHScroll();
  RecomputeX();
  UpdateScrollBars();
}

// Turns layout on at first use and lays out the text set until then. Before that LayoutFrom
// returns at once, so setting a text or the wrap mode costs no layout; painting, key presses,
// mouse presses and SelectRange call this first because they need rows.
void BigEdit::EnsureLayout() {
  if (layoutEnabled_) return;
  layoutEnabled_ = true;
  LayoutAll(false);
  RecomputeX();
  UpdateScrollBars();
}

void BigEdit::LayoutAll(bool keepPositions) { LayoutFrom(0, -1, 0, 0, keepPositions); }

// With keepPositions, the top row, anchor and caret become byte offsets before the layout and rows
// again after it, since a new wrap can put the same byte in another row. That holds only while the
// text itself is unchanged, so UpdateAfterEdit passes false. Without a text, or before
// EnsureLayout, nothing happens.
void BigEdit::LayoutFrom(std::int32_t start, std::int32_t end, std::int64_t delta,
                         std::uint32_t changeEnd, bool keepPositions) {
  if (!layoutEnabled_ || !text_) return;
  std::uint32_t top = 0, anchor = 0, caret = 0;
  if (keepPositions) {
    top = layout_.LineStart(topLine_);
    anchor = OffsetOf(anchor_);
    caret = OffsetOf(caret_);
  }
  layout_.SetSettings(LayoutSettings());
  layout_.Layout(*text_, start, end, delta, changeEnd);
  if (keepPositions) {
    topLine_ = PosOf(top).line;
    anchor_ = PosOf(anchor);
    caret_ = PosOf(caret);
    RecomputeX();
  }
}

BigEditPos BigEdit::PosOf(std::uint32_t offset) const {
  return text_ ? layout_.PosOf(*text_, offset) : BigEditPos{};
}

void BigEdit::RecomputeX() {
  if (!text_ || layout_.LineCount() == 0) {
    caretX_ = anchorX_ = 0;
    return;
  }
  caretX_ = layout_.XOfColumn(*text_, caret_.line, caret_.column);
  anchorX_ = layout_.XOfColumn(*text_, anchor_.line, anchor_.column);
}

// The pointer is kept, so the buffer must live until another text or null is set. Caret, anchor
// and scroll offsets go back to the start because they meant places in the old text. With null
// nothing is laid out and paintEvent draws no rows.
void BigEdit::SetText(TextBuf* text) {
  text_ = text;
  topLine_ = 0;
  anchor_ = caret_ = {};
  hOffset_ = 0;
  layout_.Clear();
  LayoutAll(false);
  RecomputeX();
  UpdateScrollBars();
  viewport()->update();
}

void BigEdit::SetWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  LayoutAll(true);
  ClampTopLine();
  ClampHScroll();
  UpdateScrollBars();
  viewport()->update();
}

void BigEdit::SetAppearance(const Appearance& appearance) {
  appearance_ = appearance;
  Remeasure(true);
  viewport()->update();
}

QColor BigEdit::RowColour(std::int32_t line) const {
  return QColorFromTColor(layout_.IsQuotedLine(line) ? appearance_.quotedColour
                                                     : appearance_.normalColour);
}

// Brings rows, caret and view in line with a buffer that has already been changed; `where` is in
// the old rows, newCaret is an offset in the new text, and delta is the net change in bytes. With
// wrapping on, layout starts one row earlier, since a shortened word may now fit at the end of
// that row. The old row starts must be read before LayoutFrom replaces them.
void BigEdit::UpdateAfterEdit(BigEditPos where, std::uint32_t newCaret, std::int64_t delta,
                              bool setCaret) {
  const std::int32_t start =
      (wordWrap_ || appearance_.wrapColumn > 0) ? std::max(where.line - 1, 0) : where.line;
  const std::uint32_t oldStart = layout_.LineStart(where.line);
  const std::uint32_t oldNext = layout_.LineStart(where.line + 1);
  const std::int32_t oldCount = layout_.LineCount();
  LayoutFrom(start, where.line + 1, delta, std::max(newCaret, OffsetOf(where)), false);
  // The edit stayed in its row if the row count and this row's start are the same and the next
  // start moved by exactly delta: after typing one letter, a next row at 50 must now be at 51.
  const bool sameRows = layout_.LineCount() == oldCount && layout_.LineStart(where.line) == oldStart &&
                        layout_.LineStart(where.line + 1) == oldNext + delta;
  if (sameRows)
    RepaintRows(where.line, where.line);
  else
    RepaintRows(start, std::numeric_limits<std::int32_t>::max());
  if (setCaret) {
    anchor_ = caret_ = PosOf(newCaret);
    RecomputeX();
    ScrollToCaret();
  } else {
    RecomputeX();
  }
  ClampTopLine();
  ClampHScroll();
  UpdateScrollBars();
}

// Removes the selected bytes from the buffer only; rows, anchor and caret stay as they were, so
// the caller must go on to UpdateAfterEdit. The start position still gives the right offset
// afterwards, because the bytes before it did not move. Deleting from offset 10 up to 15 gives a
// delta of -5; an empty selection gives 0.
void BigEdit::DeleteSelection(BigEditPos* start, std::int64_t* delta) {
  BigEditPos from, to;
  OrderedSelection(&from, &to);
  *start = from;
  *delta = 0;
  if (from == to) return;
  const std::uint32_t a = OffsetOf(from);
  const std::uint32_t b = OffsetOf(to);
  text_->Delete(a, b - a);
  *delta = -static_cast<std::int64_t>(b - a);
}

// Selection and caret ------------------------------------------------------

void BigEdit::OrderedSelection(BigEditPos* from, BigEditPos* to) const {
  *from = std::min(anchor_, caret_);
  *to = std::max(anchor_, caret_);
}

std::string BigEdit::SelectedText() const {
  if (!text_) return {};
  BigEditPos from, to;
  OrderedSelection(&from, &to);
  const std::uint32_t a = OffsetOf(from);
  const std::uint32_t b = std::min(OffsetOf(to), text_->Length());
  return a < b ? std::string(text_->At(a), b - a) : std::string();
}

// The caret goes to `to`, so a `from` greater than `to` makes a selection that extends backwards.
// The rows of the old selection are repainted before the positions change, the new ones after.
void BigEdit::SelectRange(std::uint32_t from, std::uint32_t to) {
  EnsureLayout();
  RepaintSelection();
  anchor_ = PosOf(from);
  caret_ = PosOf(to);
  RecomputeX();
  RepaintSelection();
  ScrollToCaret();
}

// Moves the caret and, unless extend is set, the anchor with it. A caret that stays put needs no
// work, except when a plain move has to drop a selection. It does not scroll, so key handling
// calls ScrollToCaret afterwards.
void BigEdit::SetCaret(BigEditPos pos, bool extend) {
  if (pos == caret_ && (extend || !HasSelection())) return;
  RepaintSelection();
  caret_ = pos;
  caretX_ = layout_.XOfColumn(*text_, caret_.line, caret_.column);
  if (!extend) {
    anchor_ = caret_;
    anchorX_ = caretX_;
  }
  RepaintSelection();
}

// A column change, or no change of row, counts columns and clamps them to the target row. A pure
// row change looks for the column at the caret's pixel x, so the caret goes straight up or down
// even in a proportional font. SetCaret then stores the x of the column found, so passing a short
// row changes the x for the next step.
void BigEdit::MoveCaret(std::int64_t lineDelta, std::int64_t columnDelta, bool extend) {
  const std::int32_t count = layout_.LineCount();
  if (!text_ || count == 0) return;
  const auto line =
      static_cast<std::int32_t>(std::clamp<std::int64_t>(caret_.line + lineDelta, 0, count - 1));
  std::int32_t column;
  if (lineDelta == 0 || columnDelta != 0)
    column = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        caret_.column + columnDelta, 0, layout_.LineLength(*text_, line)));
  else
    column = layout_.ColumnAtX(*text_, line, caretX_);
  SetCaret({line, column}, extend);
  ScrollToCaret();
}

void BigEdit::MoveToWord(int direction, bool extend) {
  SetCaret(PosOf(text_->WordStart(direction, OffsetOf(caret_))), extend);
  ScrollToCaret();
}

// Scrolls just far enough to show the caret. If anchor and caret share a row and the stretch
// between them fits, both ends are brought into view: offset 0, width 300, anchor at 250 and caret
// at 350 ask for offset 50. For a longer stretch, or with the anchor in another row, only the
// caret counts.
void BigEdit::ScrollToCaret() {
  const std::int32_t rows = std::max(visibleRows_, 1);
  if (caret_.line < topLine_)
    ScrollTo(caret_.line);
  else if (caret_.line >= topLine_ + rows)
    ScrollTo(caret_.line - rows + 1);
  const std::int32_t h = hOffset_;
  const std::int32_t w = textWidth_;
  std::int32_t to = h;
  if (anchor_.line == caret_.line) {
    const std::int32_t lo = std::min(anchorX_, caretX_);
    const std::int32_t hi = std::max(anchorX_, caretX_);
    if (hi - lo <= w)
      to = lo < h ? lo : (hi > h + w ? hi - w : h);
    else
      to = caretX_ <= anchorX_ ? caretX_ : caretX_ - w;
  } else if (caretX_ < h) {
    to = caretX_;
  } else if (caretX_ >= h + w) {
    to = caretX_ - w;
  }
  HScrollTo(to);
}

// Scrolling ------------------------------------------------------------------

std::int32_t BigEdit::PageRows() const { return std::max(visibleRows_ - 1, 1); }

std::int32_t BigEdit::MaxHScroll() const { return std::max(layout_.WidestLine() - textWidth_, 0); }

// The last row may stand at the top of the view, so the limit is the row count less one, not less
// a page.
void BigEdit::ClampTopLine() { topLine_ = std::clamp(topLine_, 0, std::max(LineCount() - 1, 0)); }

void BigEdit::ClampHScroll() { hOffset_ = std::clamp(hOffset_, 0, MaxHScroll()); }

void BigEdit::ScrollTo(std::int32_t line) {
  line = std::clamp(line, 0, std::max(LineCount() - 1, 0));
  if (line == topLine_) return;
  const std::int32_t moved = topLine_ - line;
  topLine_ = line;
  // A short move shifts the pixels already drawn, and Qt repaints the strip laid bare: from top
  // row 10 to 12, moved is -2 and the picture goes up two rows. A move of a whole view or more
  // leaves nothing to reuse.
  if (std::abs(moved) < visibleRows_)
    viewport()->scroll(0, moved * lineHeight_);
  else
    viewport()->update();
  UpdateScrollBars();
}

void BigEdit::HScrollTo(std::int32_t x) {
  x = std::clamp(x, 0, MaxHScroll());
  if (x == hOffset_) return;
  hOffset_ = x;
  // Repainted whole: moving the pixels would carry text into the margin.
  viewport()->update();
  UpdateScrollBars();
}

// Turns the row and pixel offsets into 0 to 100: top row 50 of 201 gives 50 * 100 / 200 = 25.
// Handling both ends first also keeps the divisors from being zero. A bar whose slider is held is
// left alone, so that it does not jump under the mouse.
void BigEdit::UpdateScrollBars() {
  const std::int32_t count = LineCount();
  const std::int32_t v = topLine_ == 0           ? 0
                         : topLine_ >= count - 1 ? 100
                                                 : static_cast<std::int32_t>(
                                                       std::int64_t{topLine_} * 100 / (count - 1));
  const std::int32_t widest = layout_.WidestLine();
  const std::int32_t h = hOffset_ == 0                        ? 0
                         : widest <= hOffset_ + textWidth_ ? 100
                                                           : static_cast<std::int32_t>(
                                                                 std::int64_t{hOffset_} * 100 /
                                                                 (widest - textWidth_));
  if (!verticalScrollBar()->isSliderDown()) verticalScrollBar()->setValue(v);
  if (!horizontalScrollBar()->isSliderDown()) horizontalScrollBar()->setValue(h);
}

void BigEdit::VScrollAction(int action) {
  QScrollBar* bar = verticalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: ScrollTo(topLine_ + 1); break;
    case QAbstractSlider::SliderSingleStepSub: ScrollTo(topLine_ - 1); break;
    case QAbstractSlider::SliderPageStepAdd: ScrollTo(topLine_ + PageRows()); break;
    case QAbstractSlider::SliderPageStepSub: ScrollTo(topLine_ - PageRows()); break;
    // Slider position 25 with 200 rows gives row 50; position 100 gives 200, which ScrollTo clamps
    // to 199. The early return leaves the slider where the mouse has it.
    case QAbstractSlider::SliderMove:
      ScrollTo(static_cast<std::int32_t>(std::int64_t{std::max(LineCount(), 1)} *
                                         bar->sliderPosition() / 100));
      return;
    default: break;
  }
  UpdateScrollBars();
  // Qt has already moved the slider position by its own step, but takes the value from it only
  // after this signal. Putting the position back to the value undoes that step.
  bar->setSliderPosition(bar->value());
}

void BigEdit::HScrollAction(int action) {
  QScrollBar* bar = horizontalScrollBar();
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: HScrollTo(hOffset_ + charWidth_); break;
    case QAbstractSlider::SliderSingleStepSub: HScrollTo(hOffset_ - charWidth_); break;
    case QAbstractSlider::SliderPageStepAdd: HScrollTo(hOffset_ + textWidth_ - charWidth_); break;
    case QAbstractSlider::SliderPageStepSub: HScrollTo(hOffset_ + charWidth_ - textWidth_); break;
    case QAbstractSlider::SliderMove:
      HScrollTo(static_cast<std::int32_t>(
          std::int64_t{std::max(layout_.WidestLine() - textWidth_, 1)} * bar->sliderPosition() / 100));
      return;
    default: break;
  }
  UpdateScrollBars();
  bar->setSliderPosition(bar->value());
}

void BigEdit::scrollContentsBy(int, int) {
  // The scroll bars show a position of 0..100; the control scrolls itself.
}

// Clips the rows to the view, with one extra for a part row at the bottom: with top row 10, rows
// 12 to 13 become view rows 2 to 3, while rows 5 to 8 need no update. The largest 32-bit value as
// toLine means down to the bottom edge, which also clears what a shortened text leaves below it.
void BigEdit::RepaintRows(std::int32_t fromLine, std::int32_t toLine) {
  const std::int64_t first = std::max<std::int64_t>(fromLine - std::int64_t{topLine_}, 0);
  const std::int64_t last = std::min<std::int64_t>(toLine - std::int64_t{topLine_}, visibleRows_ + 1);
  if (last < first) return;
  const int width = viewport()->width();
  if (toLine == std::numeric_limits<std::int32_t>::max()) {
    viewport()->update(0, static_cast<int>(first * lineHeight_), width, viewport()->height());
    return;
  }
  viewport()->update(0, static_cast<int>(first * lineHeight_), width,
                     static_cast<int>((last - first + 1) * lineHeight_));
}

void BigEdit::RepaintSelection() {
  RepaintRows(std::min(anchor_.line, caret_.line), std::max(anchor_.line, caret_.line));
}

// Painting ---------------------------------------------------------------------

void BigEdit::PaintRow(QPainter& painter, std::int32_t line, std::int32_t y, bool selected,
                       std::int32_t selFrom, std::int32_t selTo) const {
  const QPalette& pal = palette();
  const int width = viewport()->width();
  painter.fillRect(0, y, width, lineHeight_, pal.color(QPalette::Base));
  const std::int32_t n = layout_.LineLength(*text_, line);
  const char* bytes = text_->At(layout_.LineStart(line));
  const std::int32_t x0 = leftMargin_ - hOffset_;
  const QColor colour = RowColour(line);
  std::int32_t x = 0;
  std::int32_t i = 0;
  // Each run is wholly selected or wholly not, and a tab is a run of its own. For a, b, tab, c, d
  // with selFrom 1 and selTo 4, the runs are a, b, the tab, c and d. The loop ends at the right
  // edge of the view.
  while (i < n && x0 + x < width) {
    const bool inSel = selected && i >= selFrom && i < selTo;
    // A run: bytes of one selection state up to the next tab.
    std::int32_t j = i;
    std::int32_t end = x;
    if (bytes[i] == '\t') {
      end = layout_.Advance(x, '\t');
      j = i + 1;
    } else {
      const std::int32_t limit = inSel ? selTo : (selected && i < selFrom ? selFrom : n);
      while (j < n && j < limit && bytes[j] != '\t' && x0 + end < width) {
        end = layout_.Advance(end, static_cast<unsigned char>(bytes[j]));
        ++j;
      }
    }
    if (inSel) painter.fillRect(x0 + x, y, end - x, lineHeight_, pal.color(QPalette::Highlight));
    if (bytes[i] != '\t') {
      painter.setPen(inSel ? pal.color(QPalette::HighlightedText) : colour);
      painter.drawText(QPointF(x0 + x, y + ascent_),
                       FromAnsi(std::string(bytes + i, static_cast<std::size_t>(j - i))));
    }
    x = end;
    i = j;
  }
  // The margin stays clear of text scrolled left.
  painter.fillRect(0, y, leftMargin_, lineHeight_, pal.color(QPalette::Base));
}

void BigEdit::paintEvent(QPaintEvent* event) {
  GuardedCall([&] {
    EnsureLayout();
    QPainter painter(viewport());
    painter.setFont(font_);
    const QRect clip = event->rect();
    const QColor base = palette().color(QPalette::Base);
    const int width = viewport()->width();
    BigEditPos from, to;
    OrderedSelection(&from, &to);
    const bool showSelection = focused_ && from != to;
    const std::int32_t count = text_ ? LineCount() : 0;
    std::int32_t row = 0;
    for (; row < visibleRows_ && topLine_ + row < count; ++row) {
      const std::int32_t y = row * lineHeight_;
      if (!clip.intersects(QRect(0, y, width, lineHeight_))) continue;
      const std::int32_t line = topLine_ + row;
      const bool selected = showSelection && line >= from.line && line <= to.line;
      const std::int32_t selFrom = selected && line == from.line ? from.column : 0;
      const std::int32_t selTo = selected && line == to.line ? to.column : std::numeric_limits<std::int32_t>::max();
      PaintRow(painter, line, y, selected, selFrom, selTo);
    }
    // Only rows that fit whole are drawn. After the loop, row is the first one not drawn, and this
    // fill covers everything from there down, a part row included.
    painter.fillRect(QRect(0, row * lineHeight_, width, viewport()->height()), base);
    if (focused_ && count > 0 && caret_.line >= topLine_ && caret_.line < topLine_ + visibleRows_) {
      // XOR with white inverts the pixels beneath, so the caret shows on dark and light alike; it
      // has to come after the rows.
      painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      painter.fillRect(caretX_ + leftMargin_ - hOffset_, (caret_.line - topLine_) * lineHeight_,
                       caretWidth_, lineHeight_, Qt::white);
    }
  });
}

void BigEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  GuardedCall([&] {
    visibleRows_ = viewport()->height() / lineHeight_;
    const std::int32_t width = std::max(viewport()->width() - 2 * leftMargin_, 0);
    const bool changed = width != textWidth_;
    textWidth_ = width;
    // Of the layout settings only word wrap depends on the width of the view, so without it the
    // rows are kept as they are.
    if (changed && wordWrap_ && width > 0) LayoutAll(true);
    ClampTopLine();
    ClampHScroll();
    UpdateScrollBars();
    viewport()->update();
  });
}

// Focus ------------------------------------------------------------------------

void BigEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  focused_ = true;
  viewport()->update();
}

void BigEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // A pop-up menu over the control leaves the selection shown.
  if (event->reason() == Qt::PopupFocusReason) return;
  focused_ = false;
  viewport()->update();
}

bool BigEdit::focusNextPrevChild(bool next) {
  // The editor takes Tab as a character.
  if (!readOnly_) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

bool BigEdit::event(QEvent* event) {
  // The control's own Ctrl keys come to it before any menu shortcut.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Accepting the override makes Qt deliver the key as a normal key press. The accelerator
    // filter, once installed, runs before this, so a key found in one of its tables does not get
    // here.
    if (mods == Qt::ControlModifier && IsOwnControlKey(key->key())) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

// Has to list the same letters as ControlChar: one missing here could be taken by a menu shortcut
// before the press arrives. H, I, J and M stand for editing keys and are claimed only when the
// text can be changed.
bool BigEdit::IsOwnControlKey(int key) const {
  switch (key) {
    case Qt::Key_A: case Qt::Key_C: case Qt::Key_F: case Qt::Key_G:
    case Qt::Key_R: case Qt::Key_U: case Qt::Key_V: case Qt::Key_X:
      return true;
    case Qt::Key_H: case Qt::Key_I: case Qt::Key_J: case Qt::Key_M:
      return !readOnly_;
    default:
      return false;
  }
}

// Keys -------------------------------------------------------------------------

void BigEdit::keyPressEvent(QKeyEvent* event) {
  GuardedCall([&] {
    EnsureLayout();
    if (!text_) {
      event->ignore();
      return;
    }
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (key) {
      case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_End: case Qt::Key_Home:
      case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
      case Qt::Key_Insert: case Qt::Key_Delete:
        if (readOnly_)
          ViewKey(key, ctrl, shift);
        else
          EditKey(key, ctrl, shift);
        return;
      default: break;
    }
    // With Alt held as well the key falls through to typing, because AltGr on Windows arrives as
    // Ctrl+Alt and may stand for a character.
    if (ctrl && !(event->modifiers() & Qt::AltModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
      ControlChar(key);
      return;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (readOnly_) {
      // Enter is the control's even here, so that inside a dialog it does
      // not press the default button.
      if (!enter) event->ignore();
      return;
    }
    if (key == Qt::Key_Backspace) {
      Backspace();
    } else if (key == Qt::Key_Tab) {
      TypeChar('\t');
    } else if (enter) {
      TypeChar('\r');
    } else {
      QString typed;
      for (QChar c : event->text())
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) typed += c;
      // Control characters were dropped above. If no bytes are left, as for Shift alone, the key
      // goes on to the parent widget; otherwise each byte is inserted as an edit of its own.
      const std::string bytes = ToAnsi(typed);
      if (bytes.empty()) {
        event->ignore();
        return;
      }
      for (char c : bytes) TypeChar(c);
    }
  });
}

bool BigEdit::ControlChar(int key) {
  switch (key) {
    case Qt::Key_A: CmSelectAll(); return true;
    case Qt::Key_C: CmEditCopy(); return true;
    case Qt::Key_F: CmEditFind(); return true;
    case Qt::Key_G: CmEditFindNext(); return true;
    case Qt::Key_R: CmRot13(); return true;
    case Qt::Key_U: CmCopyUrl(); return true;
    case Qt::Key_V: CmEditPaste(); return true;
    case Qt::Key_X: CmEditCut(); return true;
    default: break;
  }
  if (readOnly_ || !text_) return false;
  // The control characters that stand for keys.
  switch (key) {
    case Qt::Key_H: Backspace(); return true;
    case Qt::Key_I: TypeChar('\t'); return true;
    case Qt::Key_J: case Qt::Key_M: TypeChar('\r'); return true;
    default: return false;
  }
}

void BigEdit::EditKey(int key, bool ctrl, bool shift) {
  const std::int32_t count = LineCount();
  switch (key) {
    case Qt::Key_PageUp:
      // View and caret move by the same number of rows, so the caret keeps its place on the screen
      // unless one of them meets the start of the text.
      ScrollTo(topLine_ - PageRows());
      MoveCaret(-PageRows(), 0, shift);
      break;
    case Qt::Key_PageDown:
      ScrollTo(topLine_ + PageRows());
      MoveCaret(PageRows(), 0, shift);
      break;
    case Qt::Key_End: MoveCaret(ctrl ? count : 0, kToLineEnd, shift); break;
    case Qt::Key_Home: MoveCaret(ctrl ? -std::int64_t{count} : 0, kToLineStart, shift); break;
    case Qt::Key_Left:
      if (ctrl) {
        MoveToWord(-1, shift);
      } else if (caret_.column == 0 && caret_.line > 0) {
        SetCaret({caret_.line - 1, layout_.LineLength(*text_, caret_.line - 1)}, shift);
        ScrollToCaret();
      } else {
        MoveCaret(0, -1, shift);
      }
      break;
    case Qt::Key_Right:
      if (ctrl) {
        MoveToWord(1, shift);
      } else if (count > 0 && caret_.column >= layout_.LineLength(*text_, caret_.line) &&
                 caret_.line < count - 1) {
        SetCaret({caret_.line + 1, 0}, shift);
        ScrollToCaret();
      } else {
        MoveCaret(0, 1, shift);
      }
      break;
    case Qt::Key_Up:
      if (ctrl) MoveToWord(-1, shift); else MoveCaret(-1, 0, shift);
      break;
    case Qt::Key_Down:
      if (ctrl) MoveToWord(1, shift); else MoveCaret(1, 0, shift);
      break;
    case Qt::Key_Insert:
      if (shift) CmEditPaste(); else if (ctrl) CmEditCopy();
      break;
    case Qt::Key_Delete:
      if (shift) CmEditCut(); else CmEditDelete();
      break;
    default: break;
  }
}

void BigEdit::ViewKey(int key, bool ctrl, bool shift) {
  const std::int32_t count = LineCount();
  switch (key) {
    case Qt::Key_PageUp: ScrollTo(topLine_ - PageRows()); break;
    case Qt::Key_PageDown: {
      // With 100 rows, 20 visible and top row 80, the last row is in view, as 80 + 20 reaches 100.
      // A nonzero parameter then stops Page Down there; with 0 it goes on until the last row is at
      // the top.
      const bool lastVisible = topLine_ + std::max(visibleRows_, 1) >= count;
      if (!(lastVisible && ParamTable::GetInt(kParamArticlePageDownMode) != 0))
        ScrollTo(topLine_ + PageRows());
      break;
    }
    case Qt::Key_End:
      if (ctrl) ScrollTo(count - std::max(visibleRows_, 1)); else HScrollTo(MaxHScroll());
      break;
    case Qt::Key_Home:
      if (ctrl) ScrollTo(0); else HScrollTo(0);
      break;
    case Qt::Key_Left: HScrollTo(hOffset_ - charWidth_); break;
    case Qt::Key_Right: HScrollTo(hOffset_ + charWidth_); break;
    case Qt::Key_Up: ScrollTo(topLine_ - 1); break;
    case Qt::Key_Down: ScrollTo(topLine_ + 1); break;
    case Qt::Key_Insert:
      if (shift) CmEditPaste(); else if (ctrl) CmEditCopy();
      break;
    default: break;
  }
}

// Replaces the selection, if there is one, by one character. The growth is read from the buffer's
// length, because a newline may take more than one byte: five selected bytes replaced by a
// two-byte newline give -5 + 2 = -3.
void BigEdit::TypeChar(char c) {
  BigEditPos start;
  std::int64_t delta = 0;
  DeleteSelection(&start, &delta);
  const std::uint32_t at = OffsetOf(start);
  const std::uint32_t before = text_->Length();
  if (c == '\r' || c == '\n')
    text_->InsertNewline(at);
  else
    text_->InsertChar(at, c);
  const std::uint32_t added = text_->Length() - before;
  UpdateAfterEdit(start, at + added, delta + added, true);
}

void BigEdit::Backspace() {
  if (HasSelection()) {
    BigEditPos start;
    std::int64_t delta = 0;
    DeleteSelection(&start, &delta);
    UpdateAfterEdit(start, OffsetOf(start), delta, true);
    return;
  }
  const std::uint32_t at = OffsetOf(caret_);
  if (at == 0) return;
  // At the start of a row that follows a '\n', two bytes go: with the caret at 12 and '\n' at 11,
  // bytes 10 and 11 are deleted. A row made by wrapping has no '\n' before it, so one byte goes.
  const std::uint32_t n = caret_.column == 0 && at >= 2 && *text_->At(at - 1) == '\n' ? 2 : 1;
  // Worked out before the delete, while rows and text still agree.
  const BigEditPos where = PosOf(at - n);
  text_->Delete(at - n, n);
  UpdateAfterEdit(where, at - n, -static_cast<std::int64_t>(n), true);
}

// Mouse ------------------------------------------------------------------------

BigEditPos BigEdit::PointToPos(QPoint point) const {
  const std::int32_t count = LineCount();
  if (!text_ || count == 0) return {};
  const std::int64_t line = std::int64_t{std::max(point.y(), 0) / lineHeight_} + topLine_;
  if (line >= count) return {count - 1, layout_.LineLength(*text_, count - 1)};
  const auto l = static_cast<std::int32_t>(line);
  // Undoes the shift used in painting: x 30 with offset 100 and margin 2 is x 128 in the text.
  return {l, layout_.ColumnAtX(*text_, l, point.x() + hOffset_ - leftMargin_)};
}

void BigEdit::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton) return;
    if (!hasFocus()) {
      // The parent first, so that the pane holding the control becomes active.
      if (parentWidget()) parentWidget()->setFocus(Qt::MouseFocusReason);
      if (!hasFocus()) setFocus(Qt::MouseFocusReason);
    }
    EnsureLayout();
    if (dragging_ || !text_) return;
    dragging_ = true;
    SetCaret(PointToPos(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
  });
}

// Qt sends this in place of the second press of a quick pair; handled as a press, it still places
// the caret and starts a drag.
void BigEdit::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void BigEdit::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (dragging_) DragTo(event->position().toPoint());
  });
}

void BigEdit::mouseReleaseEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = false;
    dragTimer_.stop();
  });
}

// Inside the whole rows the selection follows the mouse directly. Outside, the first move takes
// one step and starts the timer; later moves only store the point for the next tick, so the
// scrolling speed does not depend on how much the mouse moves.
void BigEdit::DragTo(QPoint point) {
  dragPoint_ = point;
  const QRect inside(0, 0, viewport()->width(), std::max(visibleRows_, 1) * lineHeight_);
  if (inside.contains(point)) {
    dragTimer_.stop();
    SetCaret(PointToPos(point), true);
    return;
  }
  if (!dragTimer_.isActive()) {
    DragStep();
    dragTimer_.start(std::max(IntlSettings::KeyboardSpeed(), 1));
  }
}

// One step of the scrolling while a drag is held outside the window.
void BigEdit::DragStep() {
  if (!dragging_ || !text_) {
    dragTimer_.stop();
    return;
  }
  // The copy is brought back to the edge after scrolling, so that the caret lands on text in view:
  // held below the rows, y becomes the top of the last whole row.
  QPoint p = dragPoint_;
  const std::int32_t rows = std::max(visibleRows_, 1);
  if (p.y() < 0) {
    ScrollTo(topLine_ - 1);
    p.setY(0);
  } else if (p.y() >= rows * lineHeight_) {
    if (caret_.line < LineCount() - 1) ScrollTo(topLine_ + 1);
    p.setY((rows - 1) * lineHeight_);
  }
  if (p.x() < 0) {
    HScrollTo(hOffset_ - charWidth_);
    p.setX(leftMargin_);
  } else if (p.x() >= viewport()->width()) {
    HScrollTo(hOffset_ + charWidth_);
    p.setX(viewport()->width() - leftMargin_);
  }
  SetCaret(PointToPos(p), true);
}

void BigEdit::wheelEvent(QWheelEvent* event) {
  GuardedCall([&] {
    // Touch pads send small deltas: they add up to whole notches.
    wheelDelta_ += event->angleDelta().y();
    // 120 is one notch, and a positive one scrolls up three rows. Three deltas of 50 add up to
    // 150, which gives one step and leaves 30; division and remainder both round toward zero, so
    // negative sums work the same way.
    const int steps = wheelDelta_ / 120;
    wheelDelta_ %= 120;
    if (steps != 0) ScrollTo(topLine_ - 3 * steps);
    event->accept();
  });
}
