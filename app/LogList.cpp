/*
 * Appends time-stamped lines to a list of bounded length. AddLine first makes room, then decides
 * from the selection whether to follow the end, and only then adds the item, because both the row
 * and the count enter that test.
 */
#include "app/LogList.h"

#include "foundation/DateTime.h"
#include "platform/qt/AnsiText.h"

LogList::LogList(QWidget* parent) : QListWidget(parent) {
  setSortingEnabled(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setUniformItemSizes(true);
}

std::string LogList::FormatLine(const std::string& stamp, const std::string& text) {
  return stamp + "   " + text.substr(0, kMaxText);
}

int LogList::SelectedRow() const {
  const QList<QListWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? -1 : row(selected.front());
}

// Stops at 99 lines, so that the one AddLine appends makes 100. takeItem gives up ownership, hence
// the delete.
void LogList::DropOldest() {
  while (count() >= kMaxLines) delete takeItem(0);
}

void LogList::AddLine(const std::string& text) {
  // One repaint for the whole change.
  setUpdatesEnabled(false);
  // With 100 lines and row 99 selected, dropping one leaves row 98 and count 99, so the selection
  // still counts as at the end.
  DropOldest();
  // An empty list counts as being at its end, so a fresh log follows.
  const bool followEnd = SelectedRow() + 1 == count();
  DateTime now(DateTime::kSecond);
  now.SetNow();
  auto* item = new QListWidgetItem(FromAnsi(FormatLine(now.Format(std::string()), text)));
  addItem(item);
  if (followEnd) item->setSelected(true);
  // NoUpdate moves the current item without touching the selection, so an older line the user
  // selected stays selected.
  selectionModel()->setCurrentIndex(indexFromItem(item), QItemSelectionModel::NoUpdate);
  scrollToItem(item);
  setUpdatesEnabled(true);
  viewport()->update();
}
