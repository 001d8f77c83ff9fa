/*
 * Lets the user drag a splitter bar by moving a rubber band, while the bar itself stays put until
 * the release. A press creates the band, moves reposition it through DragRect, and the release
 * deletes it and hands the position to the client. A non-null feedback_ marks a drag in progress,
 * and each handler tests it first or along with the button.
 */
#include "app/Margin.h"

#include <QMouseEvent>
#include <QRubberBand>

#include "app/BrowseWinClient.h"
#include "app/BrowserMetrics.h"
#include "app/LayoutGeometry.h"
#include "toolkit/SafeCall.h"

Margin::Margin(BrowseWinClient* client, int splitter) : QWidget(client), client_(client), splitter_(splitter) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
}

void Margin::ApplyOrientation(int orientation) {
  orientation_ = orientation;
  setCursor(orientation == 0 ? Qt::SplitHCursor : Qt::SplitVCursor);
}

// Takes the cursor in the client's coordinates, the system of geometry() and the limits, so the
// handlers pass it through mapToParent.
QRect Margin::DragRect(QPoint cursor) const {
  QRect r = geometry();
  const int lower = client_->SplitterLower(splitter_);
  const int upper = client_->SplitterUpper(splitter_);
  const int along = ClampToLimits((orientation_ == 0 ? cursor.x() : cursor.y()) - kFrameThickness / 2, lower, upper);
  if (orientation_ == 0)
    r.moveLeft(along);
  else
    r.moveTop(along);
  return r;
}

void Margin::mousePressEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (event->button() != Qt::LeftButton || feedback_) return;
    grabMouse();
    feedback_ = new QRubberBand(QRubberBand::Rectangle, client_);
    feedback_->setGeometry(DragRect(mapToParent(event->position().toPoint())));
    feedback_->show();
  });
}

void Margin::mouseMoveEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (!feedback_) return;
    const QRect r = DragRect(mapToParent(event->position().toPoint()));
    if (r != feedback_->geometry()) feedback_->setGeometry(r);
  });
}

void Margin::mouseReleaseEvent(QMouseEvent* event) {
  GuardedCall([&] {
    if (!feedback_ || event->button() != Qt::LeftButton) return;
    const QRect r = feedback_->geometry();
    delete feedback_;
    feedback_ = nullptr;
    releaseMouse();
    const int along = orientation_ == 0 ? r.left() : r.top();
    // Positions count from the splitter's lower limit: a bar dropped at 500 with a lower limit of
    // 330 stores 170.
    client_->StoreSplitterPosition(splitter_, along - client_->SplitterLower(splitter_));
  });
}
