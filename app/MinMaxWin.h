#pragma once
// MinMaxWin: the zoom button at the right end of a pane's header.  It shows
// the zoom picture, or the restore picture while the pane fills its browser,
// each with a pressed form while the mouse holds it; releasing the button
// over it sends the zoom command to the pane.
#include <QWidget>
#include <memory>

class QSvgRenderer;

class MinMaxWin : public QWidget {
 public:
  // The program's pictures of the two looks.
  static constexpr int kZoomPicture = 32524;
  static constexpr int kRestorePicture = 32523;

  explicit MinMaxWin(QWidget* parent);

  // True when the look changed (then repainted at once).
  bool SetZoomed(bool zoomed);
  bool IsZoomedLook() const { return zoomedLook_; }
  bool IsPressedLook() const { return pressedLook_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Released(bool inside);

  bool tracking_ = false;
  bool pressedLook_ = false;
  bool zoomedLook_ = false;
  // Read once: the button repaints on every press and move.
  std::shared_ptr<QSvgRenderer> zoomPicture_;
  std::shared_ptr<QSvgRenderer> restorePicture_;
};
