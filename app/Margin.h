#pragma once
// Margin: one of the two splitter bars of a browser.  Dragging it shows a
// bar-sized feedback that follows the pointer within the splitter's limits;
// releasing stores the new position in the browser's layout.
#include <QWidget>

class QRubberBand;
class BrowseWinClient;

class Margin : public QWidget {
 public:
  Margin(BrowseWinClient* client, int splitter);

  int Splitter() const { return splitter_; }
  // The cursor follows the splitter's orientation.
  void ApplyOrientation(int orientation);
  bool IsDragging() const { return feedback_ != nullptr; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QRect DragRect(QPoint cursorInClient) const;

  BrowseWinClient* client_;
  int splitter_;
  int orientation_ = 0;
  QRubberBand* feedback_ = nullptr;
};
