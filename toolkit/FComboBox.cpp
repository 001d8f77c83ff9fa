/*
 * Carries out the list operations on the bound QComboBox, converting texts between program bytes
 * and Qt strings on the way. Without a bound combo box, changes do nothing and queries give -1, 0
 * or an empty text.
 */
#include "toolkit/FComboBox.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "platform/qt/AnsiText.h"
#include "toolkit/ControlText.h"
#include "toolkit/ListOrder.h"

namespace {

constexpr int kDataRole = Qt::UserRole + 1;

// Qt makes the first entry of an empty box the chosen one, and an editable
// box then shows it in place of what was typed; a Windows box chooses
// nothing and keeps its edit's text.
// Nothing the user sees changes, so the dialog hears of no change either.
void InsertKeepingChoice(QComboBox* box, int index, const QString& text) {
  if (box->count() != 0) {
    box->insertItem(index, text);
    return;
  }
  // Blocked before the insertion, because that is where Qt makes its own choice and would signal
  // it.
  QSignalBlocker quiet(box);
  // Read before inserting, as the new entry would overwrite it; choosing -1 clears the edit too,
  // so the text is put back last.
  QString typed = box->isEditable() ? box->currentText() : QString();
  box->insertItem(index, text);
  if (box->currentIndex() == -1) return;
  box->setCurrentIndex(-1);
  if (box->isEditable()) box->setEditText(typed);
}

}  // namespace

QComboBox* FComboBox::Combo() const { return qobject_cast<QComboBox*>(Widget()); }

int FComboBox::AddString(const std::string& text) {
  QComboBox* box = Combo();
  if (!box) return -1;
  int index = box->count();
  if (IsSortedBox(box)) index = SortedPlace(text, box->count(), [this](int i) { return GetString(i); });
  InsertKeepingChoice(box, index, FromAnsi(text));
  return index;
}

// The place is the caller's even in a sorted box; only AddString looks for one by order. An index
// below 0 or past the end appends.
int FComboBox::InsertString(const std::string& text, int index) {
  QComboBox* box = Combo();
  if (!box) return -1;
  if (index < 0 || index > box->count()) index = box->count();
  InsertKeepingChoice(box, index, FromAnsi(text));
  return index;
}

void FComboBox::DeleteString(int index) {
  if (QComboBox* box = Combo()) box->removeItem(index);
}

void FComboBox::ClearList() {
  if (QComboBox* box = Combo()) box->clear();
}

int FComboBox::GetCount() const { return Combo() ? Combo()->count() : 0; }

std::string FComboBox::GetString(int index) const {
  QComboBox* box = Combo();
  if (!box || index < 0 || index >= box->count()) return {};
  return ToAnsi(box->itemText(index));
}

int FComboBox::FindStringExact(const std::string& text, int start) const {
  return FindExact(text, start, GetCount(), [this](int i) { return GetString(i); });
}

int FComboBox::GetSelIndex() const { return Combo() ? Combo()->currentIndex() : -1; }

void FComboBox::SetSelIndex(int index) {
  if (QComboBox* box = Combo()) box->setCurrentIndex(index);
}

void FComboBox::SetItemData(int index, long data) {
  // Stored as qlonglong, which holds a long of either usual size.
  if (QComboBox* box = Combo()) box->setItemData(index, QVariant::fromValue<qlonglong>(data), kDataRole);
}

// An entry without data gives 0, the same as one whose data is 0.
long FComboBox::GetItemData(int index) const {
  QComboBox* box = Combo();
  return box ? static_cast<long>(box->itemData(index, kDataRole).toLongLong()) : 0;
}

std::string FComboBox::GetText() const { return GetControlText(Widget()); }

// A box that cannot be edited chooses the matching entry instead; with no match the index is -1
// and nothing stays chosen.
void FComboBox::SetText(const std::string& text) {
  QComboBox* box = Combo();
  if (!box) return;
  if (box->isEditable())
    box->setEditText(FromAnsi(text));
  else
    box->setCurrentIndex(FindStringExact(text));
}

