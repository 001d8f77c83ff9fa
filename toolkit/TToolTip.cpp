/*
 * Runs the tip from one timer that serves first as the delay before showing and then as the
 * display time; shown_ tells which of the two is running. SetText hides the old tip, measures the
 * new text and starts the delay, and OnTimer then shows the tip or ends it. Show takes its size
 * from the last SetText with a text, so that call has to come first.
 */
#include "toolkit/TToolTip.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include "platform/qt/AnsiText.h"
#include "toolkit/AppHooks.h"
#include "toolkit/SafeCall.h"

namespace {
const QColor kTipYellow(255, 255, 0);
constexpr int kExtraWidth = 5;
constexpr int kExtraHeight = 4;
constexpr int kBelowPointer = 22;
constexpr int kLeftOfPointer = 2;
constexpr int kEdgeGap = 2;
constexpr int kMoveUp = 42;
}  // namespace

TToolTip::TToolTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      owner_(owner),
      timer_([this] { OnTimer(); }) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setObjectName("Telvo:Tooltip");
}

TToolTip::~TToolTip() { timer_.Stop(); }

void TToolTip::SetText(const std::string& text) {
  Hide();
  text_ = text;
  if (text_.empty()) return;
  QFontMetrics metrics(font());
  measured_ = QSize(metrics.horizontalAdvance(PaintedText()) + kExtraWidth, metrics.height() + kExtraHeight);
  if (!MainWindowActive()) return;
  // The flag outlives Hide and an empty text, so going from one button across a gap to the next
  // keeps the short delay until Reset.
  timer_.Start(recentlyRequested_ ? kNextDelayMs : kFirstDelayMs);
  recentlyRequested_ = true;
}

void TToolTip::Show() {
  QPoint pointer = QCursor::pos();
  QScreen* screen = QGuiApplication::screenAt(pointer);
  if (!screen) screen = QGuiApplication::primaryScreen();
  QSize screenSize = screen ? screen->geometry().size() : QSize(640, 480);
  setGeometry(QRect(Place(pointer, measured_, screenSize), measured_));
  show();
  raise();
  repaint();
  shown_ = true;
  timer_.Start(kShowMs);
}

void TToolTip::Hide() {
  timer_.Stop();
  hide();
  shown_ = false;
}

void TToolTip::Reset() {
  Hide();
  recentlyRequested_ = false;
}

QPoint TToolTip::Place(QPoint pointer, QSize size, QSize screen) {
  int left = pointer.x() - kLeftOfPointer;
  int top = pointer.y() + kBelowPointer;
  if (left < 0)
    left = kEdgeGap;
  else if (left + size.width() > screen.width())
    left = screen.width() - size.width() - kEdgeGap;
  // The tip jumps above the pointer: with the pointer at 470 on a screen 480 high, a tip 20 high
  // would end at 512, so its top moves from 492 to 450.
  if (top + size.height() > screen.height()) top -= kMoveUp;
  return QPoint(left, top);
}

void TToolTip::OnTimer() {
  if (shown_)
    Reset();
  else if (MainWindowActive())
    Show();
}

bool TToolTip::MainWindowActive() const {
  QWidget* main = MainWidget();
  if (!main && owner_) main = owner_->window();
  return main && QApplication::activeWindow() == main;
}

QString TToolTip::PaintedText() const { return FromAnsi(text_.substr(0, kMaxPaintedChars)); }

void TToolTip::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter p(this);
    p.fillRect(rect(), kTipYellow);
    p.setPen(Qt::black);
    // A one-pixel pen draws the right and bottom edges one pixel outside the given rectangle, so
    // it is shrunk to keep them visible.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, PaintedText());
  });
}
