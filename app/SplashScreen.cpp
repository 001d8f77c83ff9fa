/*
 * Shows a frameless picture with the version drawn over it, and asks the main window to end it.
 * The constructor sizes, centres and shows the window and starts the timer, so the caller needs no
 * further call. Ticks, keys and clicks all lead to PostSplashDone; the widget does not close
 * itself.
 */
#include "app/SplashScreen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>
#include <algorithm>

#include "app/NewsReaderApp.h"
#include "app/NewsReaderMainWin.h"
#include "foundation/ParamTable.h"
#include "toolkit/CommandChain.h"
#include "toolkit/ProgramPicture.h"
#include "toolkit/SafeCall.h"

SplashScreen::SplashScreen(QWidget* aboutParent)
    : QWidget(aboutParent, aboutParent ? Qt::Tool | Qt::FramelessWindowHint
                                       : Qt::SplashScreen | Qt::FramelessWindowHint),
      aboutMode_(aboutParent != nullptr),
      picture_(ProgramPicture::Load(kPictureId)) {
  setWindowTitle(FrameCaption());
  // Closing only hides the widget; deleting it stays with its owner or parent.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::StrongFocus);
  QSize size(480, 340);
  if (picture_) size = picture_->defaultSize();
  setFixedSize(size);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect desk = screen->geometry();
    // On a 1920 by 1080 screen at the origin, a 480 by 340 picture goes to 720, 370.
    move(desk.left() + (desk.width() - size.width()) / 2, desk.top() + (desk.height() - size.height()) / 2);
  }
  if (!aboutMode_) setCursor(Qt::WaitCursor);
  timer_.setInterval(TimerPeriodMs());
  connect(&timer_, &QTimer::timeout, this, [this] { GuardedCall([this] { Tick(); }); });
  timer_.start();
  show();
}

int SplashScreen::TimerPeriodMs() {
  // A setting of 0 gives 1000 ms and 90 gives 60000 ms. The timer runs even for 0, and Tick then
  // does nothing.
  return std::clamp<int>(ParamTable::GetInt(kParamTimingSplashTime), 1, 60) * 1000;
}

QString SplashScreen::VersionText() const {
  return ParamTable::GetInt(kParamDebuggingShowBuild) ? QStringLiteral("Version 1.0.82")
                                                      : QStringLiteral("Version 1.0");
}

void SplashScreen::Tick() {
  // The timer is not single-shot, so this posts again each period for as long as the splash
  // exists.
  if (!aboutMode_ && ParamTable::GetInt(kParamTimingSplashTime) != 0) PostSplashDone();
}

void SplashScreen::paintEvent(QPaintEvent*) {
  GuardedCall([&] {
    QPainter painter(this);
    if (picture_) picture_->render(&painter, QRectF(rect()));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    QFontMetrics metrics(font);
    // The offsets are fixed and do not scale with the picture. With a line spacing of 14 the text
    // starts at 330 - 56 = 274, and the rectangle below is centred on x = 383.
    const int y = 330 - 4 * metrics.lineSpacing();
    QRect line(383 - 150, y, 300, metrics.lineSpacing());
    painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop, VersionText());
  });
}

void SplashScreen::keyPressEvent(QKeyEvent*) { GuardedCall([] { PostSplashDone(); }); }

void SplashScreen::mousePressEvent(QMouseEvent*) { GuardedCall([] { PostSplashDone(); }); }

void PostSplashDone() {
  QWidget* frame = GetMainWindow();
  if (!frame) return;
  // Queued, so the command runs after the splash's own event handler has returned. With frame as
  // the context, the call is dropped if the window is destroyed first.
  QMetaObject::invokeMethod(
      frame, [frame] { GuardedCall([frame] { CommandChain::Execute(CM_SPLASH_DONE, frame); }); },
      Qt::QueuedConnection);
}
