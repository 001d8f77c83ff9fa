/*
 * Draws equally wide tabs side by side and turns a click into the command of the tab under it. The
 * constructor measures the texts once, and painting, size hint and hit test all use that one
 * width, so they agree. Select only moves the mark; the command is sent by the mouse handler
 * alone.
 */
#include "app/TabsWin.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/BrowserMetrics.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/CommandChain.h"
#include "toolkit/SafeCall.h"

TabsWin::TabsWin(QWidget* parent, std::vector<TabInfo> tabs)
    : QWidget(parent), tabs_(std::move(tabs)), rowHeight_(kCaptionButtonSize) {
  const QFontMetrics metrics(font());
  // Starting at 1 keeps tabWidth_ above zero even without tabs, as mousePressEvent divides by it.
  int widest = 1;
  for (const TabInfo& tab : tabs_) widest = std::max(widest, metrics.horizontalAdvance(FromAnsi(tab.text)));
  // With a widest text of 50 and an average character of 6, each tab is 62 wide.
  tabWidth_ = widest + 2 * metrics.averageCharWidth();
  rowHeight_ = std::max(kCaptionButtonSize, metrics.height() + 4);
  // A click on a tab does not take the keyboard focus by itself.
  setFocusPolicy(Qt::NoFocus);
}

QSize TabsWin::sizeHint() const { return {tabWidth_ * TabCount(), rowHeight_}; }

void TabsWin::Select(int index) {
  if (index == selected_) return;
  selected_ = index;
  update();
}

void TabsWin::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter dc(this);
    const QPalette& pal = palette();
    const int h = height();
    const int total = tabWidth_ * TabCount();
    dc.fillRect(0, 0, total, h, pal.button());
    // Fills the rest of the row right of the last tab; the width is held at 0 when the tabs need
    // more room than there is.
    dc.fillRect(total, 0, std::max(0, width() - total), h, pal.dark());
    for (int i = 0; i < TabCount(); ++i) {
      const int x = i * tabWidth_;
      dc.setPen(pal.light().color());
      dc.drawLine(x, 0, x + tabWidth_ - 1, 0);
      dc.drawLine(x, 0, x, h - 1);
      dc.setPen(pal.dark().color());
      dc.drawLine(x + tabWidth_ - 1, 0, x + tabWidth_ - 1, h - 1);
      // The triangle marks the selected tab in the active caption's colour.
      const int t = h / 3;
      // At height 24, t is 8 and the corners lie at y = 8, 12 and 16, with the tip 11 to the right
      // of the tab's edge.
      const QPoint triangle[3] = {{x + 3, h / 2 - t / 2}, {x + 3 + t, h / 2}, {x + 3, h / 2 + t / 2}};
      dc.setPen(Qt::NoPen);
      dc.setBrush(i == selected_ ? pal.highlight() : pal.mid());
      dc.drawPolygon(triangle, 3);
      dc.setPen(pal.buttonText().color());
      dc.drawText(QRect(x, h / 10, tabWidth_, h - h / 10), Qt::AlignHCenter | Qt::AlignTop,
                  FromAnsi(tabs_[i].text));
    }
  });
}

void TabsWin::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton) return;
    const int x = event->position().toPoint().x();
    // Clicks beyond the last tab are ignored, which keeps the index below in range. With three
    // tabs of width 62, x = 130 gives tab 2, and 186 is already outside.
    if (x < 0 || x >= tabWidth_ * TabCount()) return;
    Select(x / tabWidth_);
    // Sent even when the clicked tab was already selected, since only the repaint depends on a
    // change.
    CommandChain::Execute(tabs_[selected_].command, parentWidget());
  });
}
