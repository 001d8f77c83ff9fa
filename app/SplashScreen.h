#pragma once
// The picture with the version line shown while the program starts, and
// again as the About box.  A key or a click ends it; at start the timer
// does too, after Timing/SplashTime seconds (unless that is 0).
#include <QTimer>
#include <QWidget>
#include <memory>

class QSvgRenderer;

enum : int { CM_SPLASH_DONE = 20661, CM_ABOUT = 4144 };

class SplashScreen : public QWidget {
 public:
  static constexpr int kPictureId = 20685;

  // With a parent it is the About box, else the start-up splash.
  explicit SplashScreen(QWidget* aboutParent = nullptr);

  bool AboutMode() const { return aboutMode_; }
  // Timing/SplashTime clamped to 1..60 seconds, in milliseconds.
  static int TimerPeriodMs();
  int TimerInterval() const { return timer_.interval(); }
  QString VersionText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void Tick();

  bool aboutMode_;
  // Read once for the size and every paint.
  std::shared_ptr<QSvgRenderer> picture_;
  QTimer timer_;
};

// Posts CM_SPLASH_DONE to the main window.
void PostSplashDone();
