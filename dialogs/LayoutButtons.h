#pragma once
// LayoutButtons: one row of picture buttons of which exactly one is the
// selected one, a single stop in the dialog's Tab order.  Left and Right
// move the selection round the row; a click selects the button and brings
// the focus to the row.
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <vector>

class QButtonGroup;
class QToolButton;

class LayoutButtons : public QWidget {
 public:
  LayoutButtons(QWidget* parent, const std::vector<QPixmap>& pictures, int selected);

  int Selected() const { return selected_; }
  int Count() const { return static_cast<int>(buttons_.size()); }
  // Selects the button (ids are 100 + index), telling of a change.
  void Select(int id);
  // Replaces every button's picture and repaints the row.
  void SetPictures(const std::vector<QPixmap>& pictures);
  // Runs after every change of the selection with the new index.
  void OnSelectionChanged(std::function<void(int)> f) { changed_ = std::move(f); }
  QToolButton* Button(int index) const { return buttons_[static_cast<std::size_t>(index)]; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Press(int index);

  std::vector<QToolButton*> buttons_;
  QButtonGroup* group_;
  int selected_;
  std::function<void(int)> changed_;
};
