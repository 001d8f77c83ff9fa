/*
 * Brings the rows of the open list and the closed field together in DrawItem, which paints the
 * background and sets the pen before the derived class draws. Attached hooks in a delegate for the
 * list and an event filter for the box. Both are children of the box and are deleted with it, but
 * they hold a plain pointer to the control, which must outlive any painting.
 */
#include "toolkit/TODComboBox.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "toolkit/SafeCall.h"

// The open list: each row is drawn by the control.
class TODComboBox::Delegate : public QAbstractItemDelegate {
 public:
  Delegate(TODComboBox* owner, QObject* parent) : QAbstractItemDelegate(parent), owner_(owner) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    GuardedCall([&] {
      ComboDrawRequest request;
      request.index = index.row();
      request.selected = option.state & QStyle::State_Selected;
      painter->save();
      owner_->DrawItem(*painter, option.rect, request);
      painter->restore();
    });
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
    return QSize(0, owner_->EntryHeight());
  }

 private:
  TODComboBox* owner_;
};

// The closed box: the style's frame and arrow, the chosen entry drawn by the
// control in the field.
class TODComboBox::Painter : public QObject {
 public:
  Painter(TODComboBox* owner, QComboBox* box) : QObject(box), owner_(owner), box_(box) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ || event->type() != QEvent::Paint) return false;
    GuardedCall([&] { Paint(); });
    // Swallowing the event keeps QComboBox from painting itself over the result afterwards. Other
    // events return false above and take their normal course.
    return true;
  }

 private:
  void Paint() {
    QStylePainter painter(box_);
    QStyleOptionComboBox option;
    option.initFrom(box_);
    option.editable = box_->isEditable();
    option.frame = true;
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect field = box_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box_);
    ComboDrawRequest request;
    request.index = box_->currentIndex();
    // Focus decides the highlight here, whereas a list row takes it from the view's selection
    // state.
    request.selected = box_->hasFocus();
    request.inClosedBox = true;
    owner_->DrawItem(painter, field, request);
  }

  TODComboBox* owner_;
  QComboBox* box_;
};

void TODComboBox::Attached() {
  QComboBox* box = Combo();
  if (!box) return;
  box->setItemDelegate(new Delegate(this, box));
  box->installEventFilter(new Painter(this, box));
}

int TODComboBox::EntryHeight() const {
  QComboBox* box = Combo();
  // A font 14 pixels high gives rows of 16, the same height that is used while there is no box.
  return box ? QFontMetrics(box->font()).height() + 2 : 16;
}

void TODComboBox::DrawItem(QPainter& painter, const QRect& rect, const ComboDrawRequest& request) {
  QComboBox* box = Combo();
  if (!box) return;
  const QPalette& palette = box->palette();
  painter.fillRect(rect, request.selected ? palette.highlight() : palette.base());
  painter.setPen(request.selected ? palette.highlightedText().color() : palette.text().color());
  // The background is already filled at this point, so an empty selection still gets a clean
  // field, highlighted when focused, and DrawEntry receives no negative index.
  if (request.index < 0) return;
  DrawEntry(painter, rect, request);
}
