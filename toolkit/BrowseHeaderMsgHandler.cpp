#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "toolkit/HeaderMsgHandler.h"
#include "toolkit/SafeCall.h"

namespace {

// One pixel wide over the owner's height; every other pixel of what lies
// below is inverted, so the line shows on any background and leaves it as
// it was when it goes.
class DragLine : public QWidget {
 public:
  explicit DragLine(QWidget* owner) : QWidget(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    GuardedCall([&] {
      QPainter dc(this);
      dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      for (int y = 0; y < height(); y += 2) dc.fillRect(0, y, 1, 1, Qt::white);
    });
  }
};

}  // namespace

BrowseHeaderMsgHandler::~BrowseHeaderMsgHandler() { delete line_.data(); }

void BrowseHeaderMsgHandler::ResizeStart(std::int16_t x) {
  if (!owner_) return;
  if (!line_) line_ = new DragLine(owner_);
  x_ = x;
  line_->setGeometry(x, 0, 1, owner_->height());
  line_->raise();
  line_->show();
}

void BrowseHeaderMsgHandler::ResizeMove(std::int16_t x) {
  if (!line_ || x == x_) return;
  x_ = x;
  line_->move(x, 0);
}

void BrowseHeaderMsgHandler::ResizeEnd(std::int16_t) {
  if (line_) line_->hide();
}

int BrowseHeaderMsgHandler::LineX() const { return line_ && line_->isVisible() ? x_ : -1; }
