/*
 * Keeps column edges in font-relative units and converts them to pixels for drawing, hit testing
 * and dragging. ShownEdges works out the pixel edges that painting and the mouse code share,
 * leaving the stored edges untouched. A move outside a capture decides through HitTestEdges
 * whether an edge is under the pointer; the next press relies on that result to begin a drag or a
 * column press, and the release ends whichever was begun. During a drag the handler only gets
 * positions; the stored edges change on release, before ColumnsChanged is sent.
 */
#include "toolkit/HeaderWin.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <algorithm>

#include "platform/qt/AnsiText.h"
#include "toolkit/HeaderMsgHandler.h"
#include "toolkit/SafeCall.h"

namespace {

// Narrows to 16 bits without wrapping. The top is 0x7FFE, so that a clamped edge stays below the
// sentinel, and the bottom is -1, the edge of column 0.
std::int16_t ToEdge(long long value) {
  return static_cast<std::int16_t>(std::clamp<long long>(value, -1, HeaderWin::kSentinelEdge - 1));
}

}  // namespace

// A negative count gives no columns, but the sentinel entry is there all the same, so cols.back()
// is valid. The edges start one unit apart: with 3 columns they are -1, 0, 1 and then 0x7FFF.
HeaderWinX::HeaderWinX(int count) : cols(static_cast<std::size_t>(std::max(count, 0)) + 1) {
  for (int j = 0; j < Count(); ++j)
    cols[static_cast<std::size_t>(j)].edge = static_cast<std::int16_t>(j - 1);
  cols.back().edge = HeaderWin::kSentinelEdge;
}

int HeaderWinX::PixelEdge(int column) const {
  if (column <= 0) return -1;
  if (column >= Count()) return HeaderWin::kSentinelEdge;
  // Multiplied before dividing to keep the precision: edge 125 at an average width of 7 gives 875
  // / 10, so 87 pixels.
  return cols[static_cast<std::size_t>(column)].edge * aveCharWidth / 10;
}

HeaderWin::HeaderWin(QWidget* parent, QWidget* listBelow, HeaderMsgHandler* handler,
                     std::int16_t count, bool clickable, bool cornerMark)
    : QWidget(parent),
      data_(count),
      listBelow_(listBelow),
      handler_(handler),
      clickable_(clickable),
      cornerMark_(cornerMark) {
  setObjectName(QStringLiteral("HeaderWin"));
  setWindowTitle(QStringLiteral("HeaderWin"));
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetUp();
}

// The edges are in units of the font, so a new font only changes the pixels.
void HeaderWin::SetUp() {
  const QFontMetrics metrics = fontMetrics();
  // At least 1, since RaiseEdgesFrom and EndResize divide by it.
  data_.aveCharWidth = std::max(metrics.averageCharWidth(), 1);
  // At least as tall as a caption button: the title bar less its frame.
  const int captionButton = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) - 4;
  // A font 18 pixels high asks for a height of 20; a tenth of that, 2 pixels, then becomes the
  // space above the text.
  height_ = std::max(captionButton, metrics.height() * 10 / 9);
  textOffset_ = height_ / 10;
  setMinimumHeight(height_);
  setMaximumHeight(height_);
  setGeometry(0, 0, 0, height_);
}

QSize HeaderWin::sizeHint() const { return QSize(0, height_); }

int HeaderWin::EdgeZoneWidth() const {
  return std::max(style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, this), 3);
}

void HeaderWin::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
    GuardedCall([&] {
      SetUp();
      update();
    });
  // The palette is read at each paint, so a colour change needs a repaint only.
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

// ---- columns --------------------------------------------------------------

void HeaderWin::SetColumnPositions(std::span<const std::int16_t> edges) {
  // The first value belongs to column 1, as column 0 stays at -1. Surplus values are ignored, and
  // columns past a short list keep their edges unless the next call has to push them right.
  for (int j = 1; j < data_.Count() && static_cast<std::size_t>(j - 1) < edges.size(); ++j)
    data_.cols[static_cast<std::size_t>(j)].edge = edges[static_cast<std::size_t>(j - 1)];
  // Repairs an unordered list in one-unit steps: 50, 40, 60 is stored as 50, 51, 60.
  RaiseEdgesFrom(1, 0);
  update();
}

std::vector<std::int16_t> HeaderWin::GetColumnPositions() const {
  std::vector<std::int16_t> edges;
  for (int j = 1; j < data_.Count(); ++j)
    edges.push_back(data_.cols[static_cast<std::size_t>(j)].edge);
  return edges;
}

std::vector<std::int16_t> HeaderWin::GetColumnPixelPositions() const {
  const std::vector<int> edges = ShownEdges();
  std::vector<std::int16_t> x;
  for (int j = 0; j < data_.Count(); ++j)
    x.push_back(static_cast<std::int16_t>(edges[static_cast<std::size_t>(j)]));
  return x;
}

// Each edge from the column on at least the previous edge plus the previous
// column's minimum width (in edge units, at least 1); with useMin 0 the step
// is one unit.
void HeaderWin::RaiseEdgesFrom(int column, int useMin) {
  for (int j = std::max(column, 1); j < data_.Count(); ++j) {
    const HeaderWinX::Col& prev = data_.cols[static_cast<std::size_t>(j - 1)];
    // Pixels to edge units: a minimum of 35 pixels at an average width of 7 is 50 units. The
    // previous edge may itself have been raised in the turn before, so one push carries on through
    // the columns to the right.
    const int step = useMin ? std::max(prev.minWidth * 10 / data_.aveCharWidth, 1) : 1;
    HeaderWinX::Col& col = data_.cols[static_cast<std::size_t>(j)];
    col.edge = std::max<std::int16_t>(col.edge, ToEdge(static_cast<long long>(prev.edge) + step));
  }
}

void HeaderWin::SetColumnTitle(std::int16_t column, const std::string& text) {
  if (column < 0 || column >= data_.Count()) return;
  data_.cols[static_cast<std::size_t>(column)].title = text;
  update();
}

void HeaderWin::SetMinColumnWidth(std::int16_t column, std::int16_t pixels) {
  if (column < 0 || column >= data_.Count()) return;
  data_.cols[static_cast<std::size_t>(column)].minWidth = pixels;
  // Goes over all columns, so minimums set earlier are applied again. Edges only move right here:
  // lowering a minimum later does not bring them back.
  RaiseEdgesFrom(1, 1);
  update();
}

void HeaderWin::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  repaint();
}

void HeaderWin::ShowCornerMark(bool show) {
  if (show == cornerMark_) return;
  cornerMark_ = show;
  repaint();
}

// ---- painting -------------------------------------------------------------

std::vector<int> HeaderWin::ShownEdges() const {
  const int count = data_.Count();
  std::vector<int> edge(static_cast<std::size_t>(count) + 1);
  for (int j = 0; j <= count; ++j) edge[static_cast<std::size_t>(j)] = data_.PixelEdge(j);
  const int lastMin = count > 0 ? data_.cols[static_cast<std::size_t>(count - 1)].minWidth : 0;
  // Without a minimum for the last column, or before the header has a width, the converted edges
  // are given as they are, even where they lie past the right end.
  if (lastMin <= 0 || width() <= 0) return edge;
  // From the right: each edge leaves the columns after it their least widths.
  int limit = width();
  // With a width of 200, minimums of 40, 40 and 60 and edges at 100 and 180, column 2 moves to 140
  // and column 1 stays at 100.
  for (int j = count - 1; j >= 1; --j) {
    edge[static_cast<std::size_t>(j)] =
        std::min(edge[static_cast<std::size_t>(j)], limit - data_.cols[static_cast<std::size_t>(j)].minWidth);
    limit = edge[static_cast<std::size_t>(j)];
  }
  // From the left, winning where the header is too narrow for every column.
  int left = 0;
  // The same columns in a width of 100 come out of the first pass at 0 and 40; this pass puts them
  // at 40 and 80, so the last column is the one cut short, to 20 pixels.
  for (int j = 1; j < count; ++j) {
    left = std::max(edge[static_cast<std::size_t>(j)], left + data_.cols[static_cast<std::size_t>(j - 1)].minWidth);
    edge[static_cast<std::size_t>(j)] = left;
  }
  return edge;
}

QRect HeaderWin::ColumnRect(const std::vector<int>& edges, int column) const {
  const int left = edges[static_cast<std::size_t>(column)];
  // The last column ends at the sentinel, so it is cut to the header's width. A column that starts
  // at or past that width gets an empty rectangle, which DrawButton skips.
  const int right = std::min(edges[static_cast<std::size_t>(column) + 1], width());
  return QRect(QPoint(left, 0), QPoint(right - 1, height() - 1));
}

void HeaderWin::DrawButton(QPainter& dc, const std::vector<int>& edges, int column, bool pressed) {
  const QRect r = ColumnRect(edges, column);
  if (r.width() <= 0) return;
  const int l = r.left(), t = r.top(), right = r.right() + 1, b = r.bottom() + 1;
  const QPalette& pal = palette();
  dc.setPen(pal.color(QPalette::Shadow));
  // Column 0 begins at -1, so its dark separator falls outside the widget.
  dc.drawLine(l, t, l, b - 1);
  const QColor edge = pal.color(pressed ? QPalette::Dark : QPalette::Light);
  dc.fillRect(QRect(QPoint(l + 1, t), QPoint(right - 1, t)), edge);
  dc.fillRect(QRect(QPoint(l + 1, t), QPoint(l + 1, b - 1)), edge);
  dc.fillRect(QRect(QPoint(l + 2, t + 1), QPoint(right - 1, b - 1)), pal.color(QPalette::Button));
  const int d = pressed ? 1 : 0;
  dc.save();
  // Keeps a title wider than its column off the border and the next button; the restore below
  // lifts the clip before the next column is drawn.
  dc.setClipRect(QRect(QPoint(l + 2, t + 1), QPoint(right - 1, b - 1)));
  dc.setPen(pal.color(QPalette::ButtonText));
  const QFontMetrics metrics = fontMetrics();
  dc.drawText(QPoint(l + data_.aveCharWidth + d, t + textOffset_ + d + metrics.ascent()),
              FromAnsi(data_.cols[static_cast<std::size_t>(column)].title));
  dc.restore();
}

void HeaderWin::DrawCornerMark(QPainter& dc) {
  const int h = height();
  const int left = 0, top = 0;
  QPolygon triangle;
  triangle << QPoint(left - 1, top - 1) << QPoint(left - 1, top - 1 + h / 2)
           << QPoint(left - 1 + h / 2, top - 1);
  const QColor colour = active_ ? palette().color(QPalette::Active, QPalette::Highlight)
                                : palette().color(QPalette::Mid);
  dc.setPen(colour);
  dc.setBrush(colour);
  dc.drawPolygon(triangle);
}

void HeaderWin::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter dc(this);
    dc.fillRect(rect(), palette().color(QPalette::Button));
    const std::vector<int> edges = ShownEdges();
    for (int j = 0; j < data_.Count(); ++j)
      DrawButton(dc, edges, j, captured_ && !resizing_ && j == pressedColumn_ && pressedShown_);
    if (cornerMark_) DrawCornerMark(dc);
  });
}

// ---- mouse ----------------------------------------------------------------

void HeaderWin::HitTestEdges(int x) {
  const int f = EdgeZoneWidth();
  firstEdge_ = lastEdge_ = 0;
  const std::vector<int> edges = ShownEdges();
  for (int j = 1; j < data_.Count(); ++j) {
    // The zone is centred on the edge but kept inside the header. With f = 5, an edge at 100 is
    // grabbed from 97 to 101, and one past the end of a header 200 wide from 195 to 199.
    const int start = std::min(std::max(edges[static_cast<std::size_t>(j)] - (f + 1) / 2, 0), width() - f);
    if (x < start || x >= start + f) continue;
    // Zones can overlap, so a range of edges is kept and EndResize chooses between its ends.
    // Column 0 has no edge to drag, which leaves 0 free to mean none.
    if (firstEdge_ == 0) firstEdge_ = j;
    lastEdge_ = j;
  }
  resizing_ = lastEdge_ > 0;
  setCursor(resizing_ ? Qt::SplitHCursor : Qt::ArrowCursor);
}

// The left limit is applied last, so it wins when the limits cross in a narrow header.
int HeaderWin::LimitDrag(int x) const { return std::max(std::min(x, rightLimit_ - 1), leftLimit_); }

void HeaderWin::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton) return;
    // The first click only activates the pane.
    if (!active_) {
      if (parentWidget()) parentWidget()->setFocus(Qt::MouseFocusReason);
      return;
    }
    if ((!resizing_ && !clickable_) || captured_) return;
    captured_ = true;
    const int x = event->position().toPoint().x();
    if (resizing_)
      StartResize(x);
    else
      StartPress(x);
  });
  event->accept();
}

void HeaderWin::StartResize(int x) {
  if (handler_) handler_->ResizeStart(static_cast<std::int16_t>(x));
  const HeaderWinX::Col& before = data_.cols[static_cast<std::size_t>(firstEdge_ - 1)];
  const std::vector<int> edges = ShownEdges();
  // The column before the dragged edge keeps its minimum width, or one pixel where it has none.
  leftLimit_ = edges[static_cast<std::size_t>(firstEdge_ - 1)] + std::max<int>(before.minWidth, 1);
  threshold_ = edges[static_cast<std::size_t>(lastEdge_ - 1)] + 1;
  rightLimit_ = width();
}

void HeaderWin::StartPress(int x) {
  pressedColumn_ = 0;
  const std::vector<int> edges = ShownEdges();
  // Stops at the last column whose left edge is not right of x; of columns that share an edge, the
  // rightmost is taken.
  while (pressedColumn_ < data_.Count() - 1 && x >= edges[static_cast<std::size_t>(pressedColumn_) + 1])
    ++pressedColumn_;
  pressedRect_ = ColumnRect(edges, pressedColumn_);
  pressedShown_ = true;
  repaint(pressedRect_);
}

void HeaderWin::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    const QPoint point = event->position().toPoint();
    if (!captured_) {
      HitTestEdges(point.x());
      return;
    }
    if (resizing_) {
      if (handler_) handler_->ResizeMove(static_cast<std::int16_t>(LimitDrag(point.x())));
      return;
    }
    // Leaving the button raises it and coming back lowers it again; the press itself lasts until
    // the release.
    const bool inside = pressedRect_.contains(point);
    if (inside != pressedShown_) {
      pressedShown_ = inside;
      repaint(pressedRect_);
    }
  });
  event->accept();
}

void HeaderWin::mouseReleaseEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton || !captured_) return;
    captured_ = false;
    if (resizing_)
      EndResize(event->position().toPoint().x());
    else
      EndPress(event->position().toPoint());
  });
  event->accept();
}

// Coinciding edges (columns of no width) part in the direction of the drag.
void HeaderWin::EndResize(int x) {
  const int limited = LimitDrag(x);
  // Sent while the stored edges are still the old ones; the new ones can be read only from
  // ColumnsChanged on.
  if (handler_) handler_->ResizeEnd(static_cast<std::int16_t>(limited));
  // Two edges at 100 give a threshold of 101: a drop at 100 or less moves both, one at 101 or more
  // moves only the last, each with the columns after it.
  const int column = limited < threshold_ ? firstEdge_ : lastEdge_;
  // The drop point goes back to edge units, and every later column shifts by the same amount to
  // keep its width. At an average width of 7, a drop at 105 is 150 units, so an edge stored at 120
  // and those after it move by 30. The shift is measured from the stored edge, which ShownEdges
  // may have shown further left.
  const int delta =
      limited * 10 / data_.aveCharWidth - data_.cols[static_cast<std::size_t>(column)].edge;
  for (int j = column; j < data_.Count(); ++j) {
    HeaderWinX::Col& col = data_.cols[static_cast<std::size_t>(j)];
    col.edge = ToEdge(static_cast<long long>(col.edge) + delta);
  }
  repaint();
  if (handler_) handler_->ColumnsChanged();
}

void HeaderWin::EndPress(const QPoint& point) {
  // The column is copied and the press state cleared before the handler is called, so a repaint
  // during that call finds no button held down.
  const int column = pressedColumn_;
  const bool inside = pressedRect_.contains(point);
  pressedShown_ = false;
  pressedColumn_ = -1;
  repaint(pressedRect_);
  if (inside && handler_) handler_->ColumnClicked(static_cast<std::int16_t>(column));
}
