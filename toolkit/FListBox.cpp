/*
 * Wraps a Qt list widget in index-based operations and draws tabbed entries in columns. The widget
 * holds the entries, their selection and their data; each operation looks it up through List()
 * and, when there is none, does nothing or returns -1, 0 or an empty result. Text is converted to
 * Qt's form on the way in and back to bytes on the way out. Tab stops work separately, through a
 * delegate that replaces the list's own and changes only the painting, so stored entries keep
 * their tabs.
 */
#include "toolkit/FListBox.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/qt/AnsiText.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/ListOrder.h"
#include "toolkit/SafeCall.h"
#include "toolkit/TabStops.h"

namespace {

constexpr int kDataRole = Qt::UserRole + 1;

// Paints "a\tb\tc" entries with the columns at tab stops.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  TabStopDelegate(QObject* parent, std::vector<int> stopsPx)
      : QStyledItemDelegate(parent), stops_(std::move(stopsPx)) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Qt calls this: nothing may escape into its frames.
    GuardedCall([&] { PaintEntry(painter, option, index); });
  }

 private:
  void PaintEntry(QPainter* painter, const QStyleOptionViewItem& option,
                  const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text emptied, the style draws only the rest of the item, such as its background and
    // selection; the columns are drawn over that below. Left in, the text would appear twice.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    painter->save();
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    const QStringList parts = text.split(QLatin1Char('\t'));
    std::vector<int> widths;
    for (const QString& part : parts) widths.push_back(opt.fontMetrics.horizontalAdvance(part));
    const std::vector<int> starts = TabColumnStarts(widths, stops_);
    for (int i = 0; i < parts.size(); ++i) {
      // Only what runs past the entry's right edge is cut.
      int left = area.left() + starts[i];
      // QRect::right() is the last pixel inside, hence the + 1. With an area from 100 to 299, a
      // column starting at 50 gets 150 pixels, and one starting at 250 gets 0 instead of -50.
      QRect cell(left, area.top(), std::max(0, area.right() + 1 - left), area.height());
      painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                        opt.fontMetrics.elidedText(parts[i], Qt::ElideRight, cell.width()));
    }
    painter->restore();
  }

  std::vector<int> stops_;
};

}  // namespace

QListWidget* FListBox::List() const { return qobject_cast<QListWidget*>(Widget()); }

int FListBox::AddString(const std::string& text) {
  QListWidget* list = List();
  if (!list) return -1;
  int index = list->count();
  // A sorted box picks the place itself, so callers must use the returned index instead of
  // assuming the entry went last.
  if (IsSortedBox(list)) index = SortedPlace(text, list->count(), [this](int i) { return GetString(i); });
  list->insertItem(index, FromAnsi(text));
  return index;
}

int FListBox::InsertString(const std::string& text, int index) {
  QListWidget* list = List();
  if (!list) return -1;
  // With 3 entries, an index of -1 or 7 becomes 3, which appends. The sorted order is not
  // consulted here.
  if (index < 0 || index > list->count()) index = list->count();
  list->insertItem(index, FromAnsi(text));
  return index;
}

void FListBox::DeleteString(int index) {
  // takeItem hands the item over to the caller, so it must be deleted here; for an index out of
  // range it gives null, and the delete does nothing.
  if (QListWidget* list = List()) delete list->takeItem(index);
}

void FListBox::ClearList() {
  if (QListWidget* list = List()) list->clear();
}

int FListBox::GetCount() const { return List() ? List()->count() : 0; }

std::string FListBox::GetString(int index) const {
  QListWidget* list = List();
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item ? ToAnsi(item->text()) : std::string();
}

int FListBox::FindStringExact(const std::string& text, int start) const {
  return FindExact(text, start, GetCount(), [this](int i) { return GetString(i); });
}

int FListBox::GetSelIndex() const {
  QListWidget* list = List();
  if (!list) return -1;
  int row = list->currentRow();
  // A list that takes the focus gets a caret on its first entry without
  // choosing it; a single-choice list has a choice only when it is selected.
  if (list->selectionMode() == QAbstractItemView::SingleSelection) {
    QListWidgetItem* item = list->item(row);
    return item && item->isSelected() ? row : -1;
  }
  return row;
}

void FListBox::SetSelIndex(int index) {
  QListWidget* list = List();
  if (!list) return;
  if (index < 0) {
    // Selection and current row are separate in Qt, so both are reset.
    list->clearSelection();
    list->setCurrentRow(-1);
    return;
  }
  list->setCurrentRow(index);
}

std::vector<int> FListBox::GetSelIndexes() const {
  std::vector<int> rows;
  QListWidget* list = List();
  if (!list) return rows;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) rows.push_back(i);
  return rows;
}

void FListBox::SetSel(int index, bool selected) {
  QListWidget* list = List();
  if (QListWidgetItem* item = list ? list->item(index) : nullptr) item->setSelected(selected);
}

void FListBox::SetItemData(int index, long data) {
  QListWidget* list = List();
  if (QListWidgetItem* item = list ? list->item(index) : nullptr)
    item->setData(kDataRole, QVariant::fromValue<qlonglong>(data));
}

long FListBox::GetItemData(int index) const {
  QListWidget* list = List();
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  // An entry whose data was never set also reads 0, the same as a missing entry.
  return item ? static_cast<long>(item->data(kDataRole).toLongLong()) : 0;
}

void SetHeaderListTabStops(FListBox& list) { SetListTabStops(list.List(), {50, 90}); }

void SetListTabStops(QListWidget* list, const std::vector<int>& stopsDlu) {
  if (!list || stopsDlu.empty()) return;
  std::vector<int> stops;
  for (int dlu : stopsDlu) stops.push_back(DluToPixelsX(list, dlu));
  QAbstractItemDelegate* old = list->itemDelegate();
  list->setItemDelegate(new TabStopDelegate(list, std::move(stops)));
  // The view does not own its delegates, so repeated calls would pile them up. One with another
  // parent is left to its owner.
  if (old && old->parent() == list) old->deleteLater();
}
