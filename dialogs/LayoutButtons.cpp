/*
 * Runs a row of checkable tool buttons as one control whose state is an index. Clicks arrive
 * through the button group and arrow keys through Press(); both end in Select(), which changes
 * selected_ and calls the listener. The row takes the focus in place of its buttons and paints a
 * dotted frame round the selected one.
 */
#include "dialogs/LayoutButtons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "toolkit/SafeCall.h"

namespace {
constexpr int kFirstId = 100;
}

LayoutButtons::LayoutButtons(QWidget* parent, const std::vector<QPixmap>& pictures, int selected)
    : QWidget(parent), group_(new QButtonGroup(this)), selected_(selected) {
  setFocusPolicy(Qt::StrongFocus);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(2);
  group_->setExclusive(true);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    auto* button = new QToolButton(this);
    button->setCheckable(true);
    // With no focus of their own, the buttons add no Tab stops and leave the arrow keys to the
    // row.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(pictures[i]);
    button->setIconSize(pictures[i].size());
    button->setAutoRaise(false);
    group_->addButton(button, kFirstId + static_cast<int>(i));
    row->addWidget(button);
    buttons_.push_back(button);
  }
  // An index outside the row falls back to the first button.
  if (selected_ < 0 || selected_ >= Count()) selected_ = 0;
  if (!buttons_.empty()) buttons_[static_cast<std::size_t>(selected_)]->setChecked(true);
  connect(group_, &QButtonGroup::idClicked, this, Guarded([this](int id) { Select(id); }));
}

void LayoutButtons::Select(int id) {
  const int index = id - kFirstId;
  if (index >= 0 && index < Count() && index != selected_) {
    selected_ = index;
    // A click has already checked the button, a key press has not. setChecked() does not raise
    // idClicked, so Select() is not entered again.
    buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    if (changed_) changed_(index);
  }
  setFocus(Qt::OtherFocusReason);
  update();
}

// Adding Count() keeps the remainder from going negative: in a row of six, -1 becomes 5 and 6
// becomes 0. The row must not be empty, which keyPressEvent() checks first.
void LayoutButtons::Press(int index) { Select(kFirstId + (index + Count()) % Count()); }

void LayoutButtons::SetPictures(const std::vector<QPixmap>& pictures) {
  // Surplus pictures are ignored, and a button without a new picture keeps its old one.
  for (std::size_t i = 0; i < buttons_.size() && i < pictures.size(); ++i) buttons_[i]->setIcon(pictures[i]);
  update();
}

void LayoutButtons::keyPressEvent(QKeyEvent* event) {
  GuardedCall([&] {
    if (Count() > 0 && event->key() == Qt::Key_Left && event->modifiers() == Qt::NoModifier)
      Press(selected_ - 1);
    else if (Count() > 0 && event->key() == Qt::Key_Right && event->modifiers() == Qt::NoModifier)
      Press(selected_ + 1);
    else
      QWidget::keyPressEvent(event);
  });
}

void LayoutButtons::paintEvent(QPaintEvent* event) {
  GuardedCall([&] {
    QWidget::paintEvent(event);
    // The selected button carries the focus mark while the row has the focus.
    if (!hasFocus() || buttons_.empty()) return;
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    // The frame lies two pixels outside the button, in the layout's margin and spacing, because a
    // child widget paints over what its parent draws beneath it.
    painter.drawRect(buttons_[static_cast<std::size_t>(selected_)]->geometry().adjusted(-2, -2, 1, 1));
  });
}

void LayoutButtons::focusInEvent(QFocusEvent* event) {
  GuardedCall([&] {
    QWidget::focusInEvent(event);
    // paintEvent() goes by hasFocus(), so a change of focus needs a repaint.
    update();
  });
}

void LayoutButtons::focusOutEvent(QFocusEvent* event) {
  GuardedCall([&] {
    QWidget::focusOutEvent(event);
    update();
  });
}
