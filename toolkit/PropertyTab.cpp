/*
 * Draws one or more rows of tabs, shows the current tab's page beneath them and leads the change
 * from page to page. Entries come in through AddEntry; Setup then gives the pages their windows
 * and picks the first usable one. From then on mouse, keys and sheet change pages through Select,
 * which asks LeavePage first and may be refused. LayoutRows turns titles and strip width into
 * rows_, rowOrder_ and placed_, from which painting, hit testing and page placing work, so it has
 * to run after a change of entries, widths or scroll position.
 */
#include "toolkit/PropertyTab.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <algorithm>

#include "platform/qt/AnsiText.h"
#include "toolkit/ControlText.h"
#include "toolkit/DialogBuilder.h"
#include "toolkit/DialogDescription.h"
#include "toolkit/DialogWindow.h"
#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertySheetKeys.h"
#include "toolkit/PropertyStyle.h"
#include "toolkit/SafeCall.h"

using namespace property_style;

namespace {

constexpr int kDefaultMinWidth = 64;
// Tabs stop this far before the scroll arrows.
constexpr int kArrowGap = 8;
// Tabs other than the current one stand this much lower.
constexpr int kDrop = 2;
// The two upper corners of a tab are cut off by this much.
constexpr int kCut = 2;

QString TitleText(const std::string& title) { return FromAnsi(title); }

}  // namespace

TPropertyTab::TPropertyTab(TPropertyDialog* sheet, std::uint16_t style)
    : sheet_(sheet), style_(Adjusted(style)) {
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // Without the tab focus bit a flush strip is passed over by the Tab key, also in the sheets'
  // keyboard filter; a click can still focus it.
  setFocusPolicy((style_ & kFlush) ? Qt::ClickFocus : Qt::StrongFocus);
  setObjectName(QStringLiteral("tbProperty"));
  MeasureFonts();
  Recolor();
}

// The keyboard filter's list holds plain pointers, so a strip may not die while it is listed.
// Unregistering one that is already out changes nothing.
TPropertyTab::~TPropertyTab() { PropertySheetKeys::Unregister(this); }

void TPropertyTab::MeasureFonts() {
  normalFont_ = font();
  boldFont_ = normalFont_;
  boldFont_.setWeight(QFont::Bold);
  // The sample has tall and descending characters, and the bold font is measured because the
  // current tab is drawn in it.
  textHeight_ = QFontMetrics(boldFont_).boundingRect(QStringLiteral("(|&y#")).height();
  // With a text height of 13 a row is 2 + 13 + 8 = 23 high, or 13 + 13 + 8 = 34 when titles may
  // take two lines.
  rowHeight_ = ((style_ & kWrapTitles) ? textHeight_ : 2) + textHeight_ + 8;
}

void TPropertyTab::Recolor() {
  const QPalette& p = palette();
  light_ = p.color(QPalette::Light);
  face_ = p.color(QPalette::Button);
  dark_ = p.color(QPalette::Dark);
  frame_ = p.color(QPalette::Shadow);
  update();
}

void TPropertyTab::AddEntry(const std::string& title, TPropertyPage* page, bool enabled) {
  // The entry's place here must stay equal to the page's own index, which the page uses for itself
  // in calls to the strip. The width of 0 is filled in by LayoutRows.
  entries_.push_back(TPropertyEntry{title, page, 0, enabled});
  if (setUp_) LayoutRows();
}

bool TPropertyTab::IsShown(int index) const {
  if (index < 0 || index >= Count()) return false;
  return Entry(index).enabled || !(style_ & kHideDisabled);
}

bool TPropertyTab::IsEnabled(int index) const {
  return index >= 0 && index < Count() && Entry(index).enabled;
}

void TPropertyTab::SetEnabled(int index, bool enabled) {
  if (index < 0 || index >= Count()) return;
  // Only the flag and the layout change: the current page stays in front even when it is the one
  // disabled.
  entries_[static_cast<std::size_t>(index)].enabled = enabled;
  LayoutRows();
  update();
}

void TPropertyTab::SetPenColor(const QColor& colour) {
  penColour_ = colour;
  update();
}

void TPropertyTab::SetMinWidth(int pixels) {
  minWidth_ = pixels == 0 ? kDefaultMinWidth : pixels;
  LayoutRows();
}

void TPropertyTab::SetSpacing(int pixels) {
  spacing_ = pixels;
  LayoutRows();
}

// ---- set-up and selection ----

void TPropertyTab::Setup() {
  setUp_ = true;
  current_ = -1;
  firstVisible_ = 0;
  for (TPropertyEntry& entry : entries_) {
    TPropertyPage* page = entry.page;
    // Such a window also keeps its parent; unless that is the strip, PlacePages leaves it alone.
    if ((style_ & kKeepPageWindows) && page->Window()) continue;
    page->SetParent(this);
    if (style_ & kCreateOnSelect) continue;
    // Windows are made hidden, since only ShowCurrentPage may bring one into view.
    if (page->Create() && page->Window()) page->Window()->hide();
  }
  LayoutRows();
  // The first tab that is both shown and enabled is taken directly, not through Select, as there
  // is no page to leave yet. If there is none, current_ stays -1 and no page is shown.
  for (int i = 0; i < Count(); ++i)
    if (IsShown(i) && IsEnabled(i)) {
      current_ = i;
      break;
    }
  if (current_ >= 0) {
    if (sheet_) sheet_->PageSelectedNotice(current_);
    Entry(current_).page->PageSelected();
    ShowCurrentPage();
  }
  // The pages now have windows, so the size hint may differ from what a surrounding layout last
  // saw.
  updateGeometry();
}

bool TPropertyTab::Select(int index) {
  if (index < 0 || index >= Count() || !IsShown(index) || !IsEnabled(index)) return false;
  if (index == current_) {
    if (isVisible()) setFocus(Qt::OtherFocusReason);
    return true;
  }
  // Everything that can refuse the change comes before current_ is touched, so after a refusal the
  // old tab and page still stand.
  if (!LeavePage(index)) return false;
  if (RowCount() > 1) {
    int position = DisplayPosition(RowOf(index));
    // Position 0 is the row next to the page. With the order 0, 1, 2 a tab chosen in row 2 gives
    // 2, 1, 0: the two rows trade places and the middle one does not move.
    if (position > 0) std::swap(rowOrder_[0], rowOrder_[static_cast<std::size_t>(position)]);
  }
  current_ = index;
  if (RowCount() == 1) ScrollIntoView(index);
  update();
  // Shown before the notices, so that with kCreateOnSelect the page's window has been made when
  // PageSelected runs.
  ShowCurrentPage();
  if (sheet_) sheet_->PageSelectedNotice(index);
  Entry(index).page->PageSelected();
  return true;
}

bool TPropertyTab::LeavePage(int index) {
  if (current_ < 0) return true;
  TPropertyPage* old = Entry(current_).page;
  // Two entries may share one page; moving between them leaves nothing.
  if (old == Entry(index).page) return true;
  // A page is checked before it goes from view, as OK would check it: its
  // values are read (and with kCreateOnSelect its window destroyed) on
  // leaving, so what it refuses must not get past by a change of tab.
  if (!old->Validate()) {
    RefocusPage(old);
    return false;
  }
  if ((style_ & kCreateOnSelect) && old->Window()) {
    // The controls go with the window, so they are read first; if reading fails, the window and
    // the tab stay.
    if (!old->ReadControls()) return false;
    old->Destroy(0);
    return true;
  }
  if ((style_ & kReadOnLeave) && old->Window() && !old->ReadControls()) return false;
  if (old->Window()) old->Window()->hide();
  return true;
}

void TPropertyTab::RefocusPage(TPropertyPage* page) {
  QWidget* window = page->Window();
  // If the focus is still inside the page, it is left on the control that has it.
  if (!window || window->isAncestorOf(QApplication::focusWidget())) return;
  // Back to the control the user left, else the page's first.
  QWidget* target = window->focusWidget();
  // The focus chain is a ring through the whole top-level window, so widgets outside the page are
  // skipped and the walk ends when it is back at the page.
  for (QWidget* w = window->nextInFocusChain(); !target && w && w != window; w = w->nextInFocusChain())
    if (window->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window))
      target = w;
  if (target) page->FocusControl(target);
}

void TPropertyTab::ShowCurrentPage() {
  if (current_ < 0) return;
  TPropertyPage* page = Entry(current_).page;
  // True on each selection with kCreateOnSelect, and for a page whose window could not be made in
  // Setup.
  if (!page->Window()) {
    page->SetParent(this);
    if (!page->Create()) return;
  }
  QWidget* window = page->Window();
  if (!window) return;
  // A description without the "child" style still makes a page, not a window.
  if (window->isWindow()) window->setParent(this, Qt::Widget);
  window->setGeometry(PageRect());
  // The strip takes the focus, so the arrow keys can go on from tab to tab.
  if (isVisible() && !hasFocus()) setFocus(Qt::OtherFocusReason);
  window->show();
}

void TPropertyTab::Step(int direction) {
  if (Count() == 0) return;
  // With no current tab the start lies one step before the wanted end. Of 4 tabs, forward starts
  // at 3 and reaches (3 + 1 + 4) % 4 = 0; backward starts at 0 and reaches (0 - 1 + 4) % 4 = 3.
  int start = current_ < 0 ? (direction > 0 ? Count() - 1 : 0) : current_;
  int i = start;
  for (int n = 0; n < Count(); ++n) {
    i = (i + direction + Count()) % Count();
    // Once round without another usable tab: the current page stays and is not asked to validate.
    if (i == current_) return;
    if (IsShown(i) && IsEnabled(i)) {
      Select(i);
      return;
    }
  }
}

bool TPropertyTab::SelectByMnemonic(unsigned char character) {
  for (int i = 0; i < Count(); ++i)
    if (IsShown(i) && IsEnabled(i) && PropertySheetKeys::MnemonicOf(Entry(i).title) == character) {
      // The key counts as used even when the current page refuses to be left, so it is not tried
      // on other controls. Of two tabs with the same letter the first wins.
      Select(i);
      return true;
    }
  return false;
}

bool TPropertyTab::ValidateAll() {
  for (TPropertyEntry& entry : entries_)
    if (!entry.page->Validate()) {
      // The search stops at the first refusal, so the user deals with one page at a time, in tab
      // order.
      entry.page->BringForward();
      return false;
    }
  return true;
}

bool TPropertyTab::ReadAll() {
  for (TPropertyEntry& entry : entries_)
    if (entry.page->Window() && !entry.page->ReadControls()) return false;
  return true;
}

void TPropertyTab::DestroyPages() {
  for (TPropertyEntry& entry : entries_)
    if (entry.page->Window()) entry.page->Destroy(0);
}

// ---- layout ----

int TPropertyTab::TabWidth(const TPropertyEntry& entry) const {
  // Always measured in bold, so a tab keeps its width when it becomes the current one.
  QFontMetrics metrics(boldFont_);
  const QString title = TitleText(entry.title);
  int width = 0;
  if (style_ & kMinWidthTabs) {
    width = minWidth_;
  } else if ((style_ & kWrapTitles) && title.contains(QRegularExpression(QStringLiteral("[ \r]")))) {
    // Tries widths in steps of 8, such as 64, 72, 80, until the wrapped title is lower than three
    // lines, that is, takes two at most. The width the text really fills is then used, not the one
    // tried.
    for (int w = minWidth_;; w += 8) {
      QRect r = metrics.boundingRect(QRect(0, 0, w, 10000), Qt::TextWordWrap | Qt::TextShowMnemonic, title);
      if (r.height() < 3 * metrics.height()) {
        width = r.width();
        break;
      }
    }
  } else {
    width = metrics.horizontalAdvance(FromAnsi(StripMnemonic(entry.title)));
  }
  width += 7;
  if (style_ & kWideTitles) width += 2 * spacing_;
  // With a minimum of 64, a title 50 wide gives 57 and is raised to 64, while one 80 wide gives
  // 87. Under kMinWidthTabs the 7 is added too, so each tab is at least 71 wide.
  return std::max(width, minWidth_);
}

int TPropertyTab::TabsWidthFrom(int first) const {
  int total = 0;
  // Hidden tabs count nothing, and a start past the last tab gives 0, so the difference of two
  // calls is the width of the tabs between them.
  for (int i = std::max(first, 0); i < Count(); ++i)
    if (IsShown(i)) total += entries_[static_cast<std::size_t>(i)].width;
  return total;
}

void TPropertyTab::LayoutRows() {
  std::vector<int> widths;
  std::vector<bool> shown;
  for (TPropertyEntry& entry : entries_) {
    // All widths must be fresh before UpdateArrows below, which adds them up to decide whether the
    // row has to scroll.
    entry.width = TabWidth(entry);
    widths.push_back(entry.width);
    shown.push_back(IsShown(static_cast<int>(widths.size()) - 1));
  }
  const bool multi = style_ & kMultiRow;
  tabAreaRight_ = width();
  if (!multi) UpdateArrows();
  std::vector<TabRow> rows = TabRowLayout::FillRows(widths, shown, tabAreaRight_, multi);
  // While the number of rows stays the same, rowOrder_ is kept, so a small resize does not shuffle
  // the rows.
  if (rows.size() != rows_.size()) {
    // The row tables grow with the strip; a new count starts in plain order
    // with the current entry's row brought to the front.
    rowOrder_.resize(rows.size());
    for (std::size_t i = 0; i < rowOrder_.size(); ++i) rowOrder_[i] = static_cast<int>(i);
  }
  rows_ = std::move(rows);
  placed_.assign(entries_.size(), Placed{});
  for (int r = 0; r < RowCount(); ++r) {
    const TabRow& row = rows_[static_cast<std::size_t>(r)];
    std::vector<int> members;
    int used = 0;
    for (int i = row.first; i <= row.last; ++i)
      if (IsShown(i)) {
        members.push_back(i);
        used += entries_[static_cast<std::size_t>(i)].width;
      }
    std::vector<int> extra(members.size(), 0);
    // Four tabs using 280 of 300 have 20 to share out. A row with arrows gets no extra, as its
    // tabs are meant to run past the edge.
    if ((style_ & kJustify) && !arrowsShown_)
      extra = TabRowLayout::ShareSpare(tabAreaRight_ - used, static_cast<int>(members.size()));
    // Positions count from the start of the row, whatever is scrolled away; TabRect takes the
    // scrolled part off.
    int x = 0;
    for (std::size_t k = 0; k < members.size(); ++k) {
      Placed& p = placed_[static_cast<std::size_t>(members[k])];
      p.row = r;
      p.x = x;
      p.width = entries_[static_cast<std::size_t>(members[k])].width + extra[k];
      x += p.width;
    }
  }
  if (current_ >= 0 && RowCount() > 1) {
    int position = DisplayPosition(RowOf(current_));
    if (position > 0) std::swap(rowOrder_[0], rowOrder_[static_cast<std::size_t>(position)]);
  }
  // The page area starts below the rows, so it moves when their number changes.
  PlacePages();
  update();
}

void TPropertyTab::UpdateArrows() {
  const int total = TabsWidthFrom(firstVisible_);
  // Once scrolled, the arrows stay even if the remaining tabs fit, or there would be no way back.
  // At width 300 with 400 of tabs and arrows 16 wide, the tabs get 300 - 32 - 8 = 260; with 250
  // left to show, only the left arrow works.
  arrowsShown_ = firstVisible_ > 0 || total > width();
  const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  tabAreaRight_ = arrowsShown_ ? width() - 2 * arrow - kArrowGap : width();
  leftArrow_ = firstVisible_ > 0;
  rightArrow_ = arrowsShown_ && total > tabAreaRight_;
}

void TPropertyTab::ScrollIntoView(int index) {
  if (index < firstVisible_) {
    firstVisible_ = index;
  } else {
    // The right edge of the tab, counted from the first visible one. With tabs 100 wide and 260 of
    // room, tab 3 ends at 400, then 300, then 200, so scrolling stops with tab 2 first. A tab
    // wider than the room stops the loop by becoming the first itself.
    auto endOf = [&] { return TabsWidthFrom(firstVisible_) - TabsWidthFrom(index + 1); };
    UpdateArrows();
    while (firstVisible_ < index && endOf() > tabAreaRight_) {
      ++firstVisible_;
      UpdateArrows();
    }
  }
  LayoutRows();
}

void TPropertyTab::ScrollTabs(int direction) {
  int i = firstVisible_;
  if (direction < 0) {
    // Hidden and disabled tabs are passed over, so one click brings a usable tab to the left edge;
    // at either end the clamp below keeps the index in range.
    for (--i; i > 0 && !(IsShown(i) && IsEnabled(i)); --i) {
    }
    firstVisible_ = std::max(i, 0);
  } else {
    for (++i; i < Count() - 1 && !(IsShown(i) && IsEnabled(i)); ++i) {
    }
    firstVisible_ = std::min(i, Count() - 1);
  }
  LayoutRows();
}

int TPropertyTab::DisplayPosition(int row) const {
  for (std::size_t p = 0; p < rowOrder_.size(); ++p)
    if (rowOrder_[p] == row) return static_cast<int>(p);
  return -1;
}

int TPropertyTab::RowOf(int index) const {
  if (index < 0 || index >= static_cast<int>(placed_.size())) return -1;
  return placed_[static_cast<std::size_t>(index)].row;
}

QRect TPropertyTab::TabRect(int index) const {
  int row = RowOf(index);
  if (row < 0) return {};
  const Placed& p = placed_[static_cast<std::size_t>(index)];
  int x = p.x;
  if (RowCount() == 1) {
    if (index < firstVisible_) return {};
    // Three tabs 100 wide with tab 1 first: tab 2 lies at 200 in the row and is drawn at 100. Tabs
    // that begin at or past the arrows' area get an empty rectangle.
    x -= TabsWidthFrom(0) - TabsWidthFrom(firstVisible_);
    if (x >= tabAreaRight_) return {};
  }
  // Position 0 is lowest: with three rows 23 high it lies at 46, and position 2 at 0.
  int y = (RowCount() - 1 - DisplayPosition(row)) * rowHeight_;
  return QRect(x, y, p.width, rowHeight_);
}

QRect TPropertyTab::PageRect() const {
  // Stays clear of the lines PaintPageFrame draws: one at the top and left, two at the bottom and
  // right. At width 300 these are 0 on the left and 298 and 299 on the right, and the page ends at
  // 297.
  int top = rowHeight_ * RowCount() + 1;
  return QRect(QPoint(1, top), QPoint(width() - 3, height() - 3));
}

QRect TPropertyTab::RightArrowRect() const {
  if (!arrowsShown_) return {};
  const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  return QRect(width() - w, rowHeight_ * RowCount() - w, w, w);
}

QRect TPropertyTab::LeftArrowRect() const {
  QRect r = RightArrowRect();
  return r.isEmpty() ? r : r.translated(-r.width(), 0);
}

int TPropertyTab::HitTest(const QPoint& point) const {
  for (int i = 0; i < Count(); ++i) {
    if (!IsShown(i)) continue;
    QRect r = TabRect(i);
    // A tab cut off by the arrows can be hit only in the part that is visible.
    if (RowCount() == 1) r.setRight(std::min(r.right(), tabAreaRight_ - 1));
    if (r.contains(point)) return IsEnabled(i) ? i : -1;
  }
  return -1;
}

void TPropertyTab::PlacePages() {
  // Pages out of view are resized as well, so each has the right size when it is shown.
  const QRect area = PageRect();
  for (TPropertyEntry& entry : entries_)
    if (QWidget* window = entry.page->Window())
      if (window->parentWidget() == this) window->setGeometry(area);
}

QSize TPropertyTab::PageSizeHint(const TPropertyEntry& entry) const {
  if (QWidget* window = entry.page->Window()) return window->sizeHint();
  // A page made on selection has no window yet: its description's controls
  // are built once, without the page, to learn the room it needs.
  const DialogDescription* description = DialogDescriptions::Instance().Find(entry.page->ResourceId());
  // The invalid size returned here is negative and so adds nothing in sizeHint's expandedTo.
  if (!description) return {};
  DialogWindow probe(nullptr, nullptr, Qt::Widget);
  probe.setFont(font());
  BuildDialogControls(*description, &probe);
  return probe.sizeHint();
}

QSize TPropertyTab::sizeHint() const {
  QSize page(0, 0);
  for (const TPropertyEntry& entry : entries_) page = page.expandedTo(PageSizeHint(entry));
  // As wide as the pages need: the tabs then take the rows they need, or
  // scroll in their one row.
  int width = std::max(page.width() + 4, 4 * minWidth_);
  std::vector<int> widths;
  std::vector<bool> shown;
  for (int i = 0; i < Count(); ++i) {
    widths.push_back(TabWidth(Entry(i)));
    shown.push_back(IsShown(i));
  }
  // Counts the rows at the hinted width, not the present one, because the height depends on how
  // many the tabs would need there.
  int rows = static_cast<int>(TabRowLayout::FillRows(widths, shown, width, style_ & kMultiRow).size());
  return QSize(width, rows * rowHeight_ + page.height() + 4);
}

// ---- input ----

void TPropertyTab::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton) return;
    if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    if (arrowsShown_) {
      // The arrows are tested before the tabs, since a cut tab's rectangle can reach under them. A
      // press on an arrow that cannot scroll is swallowed.
      if (LeftArrowRect().contains(at)) {
        if (leftArrow_) ScrollTabs(-1);
        return;
      }
      if (RightArrowRect().contains(at)) {
        if (rightArrow_) ScrollTabs(+1);
        return;
      }
      if (at.x() >= tabAreaRight_ && at.y() < rowHeight_ * RowCount()) return;
    }
    int hit = HitTest(at);
    if (hit >= 0) Select(hit);
  });
}

void TPropertyTab::keyPressEvent(QKeyEvent* event) {
  // Ctrl+Page Up and Ctrl+Page Down belong to the sheets' keyboard filter, so they must not step
  // here as the plain keys do.
  if (event->modifiers() & Qt::ControlModifier) return event->ignore();
  switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_Left:
    case Qt::Key_Up:
      GuardedCall([this] { Step(-1); });
      return;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Down:
      GuardedCall([this] { Step(+1); });
      return;
    default:
      event->ignore();
  }
}

void TPropertyTab::focusInEvent(QFocusEvent*) { update(); }

void TPropertyTab::focusOutEvent(QFocusEvent*) { update(); }

void TPropertyTab::resizeEvent(QResizeEvent*) {
  GuardedCall([this] {
    LayoutRows();
    // A narrower strip may have pushed the current tab past the end of the row.
    if (current_ >= 0 && RowCount() == 1) ScrollIntoView(current_);
  });
}

// ---- painting ----

void TPropertyTab::paintEvent(QPaintEvent*) {
  GuardedCall([this] {
    QPainter painter(this);
    PaintPageFrame(painter);
    // The frame is already drawn, and rows go from the farthest to the one next to the page, so
    // the current tab can cover the line below it.
    for (int position = RowCount() - 1; position >= 0; --position)
      PaintRow(painter, rowOrder_[static_cast<std::size_t>(position)]);
    PaintArrows(painter);
  });
}

void TPropertyTab::PaintRow(QPainter& painter, int row) {
  const TabRow& r = rows_[static_cast<std::size_t>(row)];
  painter.save();
  if (RowCount() == 1 && arrowsShown_) painter.setClipRect(0, 0, tabAreaRight_, height());
  for (int i = r.first; i <= r.last; ++i) {
    if (!IsShown(i) || i == current_) continue;
    QRect rect = TabRect(i);
    if (!rect.isEmpty()) PaintTab(painter, i, rect);
  }
  // The current tab last, so that it stands over its neighbours' edges.
  if (current_ >= r.first && current_ <= r.last) {
    QRect rect = TabRect(current_);
    if (!rect.isEmpty()) PaintTab(painter, current_, rect);
  }
  // Lifts the clipping before the zigzag, which is drawn right at its edge.
  painter.restore();
  if (RowCount() == 1 && arrowsShown_) {
    // A zigzag where the row is cut.
    QPolygon zig;
    const int x = tabAreaRight_;
    for (int y = kDrop, k = 0; y < rowHeight_; y += 3, ++k) zig << QPoint(x - (k % 2 ? 2 : 0), y);
    painter.setPen(dark_);
    painter.drawPolyline(zig);
  }
}

void TPropertyTab::PaintTab(QPainter& painter, int index, const QRect& rect) {
  const bool current = index == current_;
  const int top = rect.top() + (current ? 0 : kDrop);
  // The current tab reaches over the line between the tabs and the page.
  const int bottom = rect.bottom() + (current ? 2 : 0);
  const int left = rect.left();
  const int right = rect.right();
  painter.fillRect(QRect(QPoint(left + 1, top + 1), QPoint(right - 1, bottom)), face_);
  QPen lightPen(current && (style_ & kTabPen) ? penColour_ : light_);
  painter.setPen(lightPen);
  painter.drawLine(left, bottom, left, top + kCut);
  painter.drawLine(left, top + kCut, left + kCut, top);
  painter.drawLine(left + kCut, top, right - kCut, top);
  painter.setPen(frame_);
  painter.drawLine(right - kCut + 1, top + 1, right, top + kCut);
  painter.drawLine(right, top + kCut, right, bottom);
  painter.setPen(dark_);
  painter.drawLine(right - 1, top + kCut, right - 1, bottom);

  const TPropertyEntry& entry = Entry(index);
  painter.setFont(current ? boldFont_ : normalFont_);
  painter.setPen(entry.enabled ? palette().color(QPalette::WindowText) : QColor(128, 128, 128));
  QRect text(left + 3, top + 2, rect.width() - 6, bottom - top - 3);
  int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
  if (style_ & kWrapTitles) flags |= Qt::TextWordWrap;
  painter.drawText(text, flags, TitleText(entry.title));
  if (current && hasFocus()) {
    QRect bounds = painter.boundingRect(text, flags, TitleText(entry.title)).adjusted(-2, -1, 2, 1);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // Kept within the title's area, so a title too long for its tab does not push the focus frame
    // over the edges.
    option.rect = bounds & text.adjusted(-2, -1, 2, 1);
    option.backgroundColor = face_;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

void TPropertyTab::PaintPageFrame(QPainter& painter) {
  const int top = rowHeight_ * RowCount();
  const QRect frame(QPoint(0, top), QPoint(width() - 1, height() - 1));
  painter.fillRect(frame.adjusted(1, 1, -1, -1), face_);
  painter.setPen(light_);
  painter.drawLine(frame.topLeft(), frame.bottomLeft());
  painter.drawLine(frame.topLeft(), frame.topRight());
  painter.setPen(frame_);
  painter.drawLine(frame.bottomLeft(), frame.bottomRight());
  painter.drawLine(frame.topRight(), frame.bottomRight());
  painter.setPen(dark_);
  // The dark lines lie one pixel inside the outer bottom and right edges, which gives the raised
  // look.
  painter.drawLine(frame.left() + 1, frame.bottom() - 1, frame.right() - 1, frame.bottom() - 1);
  painter.drawLine(frame.right() - 1, frame.top() + 1, frame.right() - 1, frame.bottom() - 1);
}

void TPropertyTab::PaintArrows(QPainter& painter) {
  if (!arrowsShown_) return;
  const QRect rects[2] = {LeftArrowRect(), RightArrowRect()};
  const bool usable[2] = {leftArrow_, rightArrow_};
  const QStyle::PrimitiveElement arrows[2] = {QStyle::PE_IndicatorArrowLeft, QStyle::PE_IndicatorArrowRight};
  for (int k = 0; k < 2; ++k) {
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = rects[k];
    // An arrow with nothing more to scroll to is drawn disabled, not left out, so the tabs' area
    // keeps its width.
    button.state = QStyle::State_Raised | (usable[k] ? QStyle::State_Enabled : QStyle::State_None);
    style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = rects[k].adjusted(3, 3, -3, -3);
    arrow.state = usable[k] ? QStyle::State_Enabled : QStyle::State_None;
    if (!usable[k]) arrow.palette.setCurrentColorGroup(QPalette::Disabled);
    style()->drawPrimitive(arrows[k], &arrow, &painter, this);
  }
}
