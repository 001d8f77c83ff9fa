/*
 * Treats a run of dialog controls as one choice by mapping an index onto the control whose id is
 * the first id plus that index. The checked state lives in the buttons alone, so each query scans
 * them afresh.
 */
#include "toolkit/RadioGroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <algorithm>

#include "toolkit/ButtonState.h"
#include "toolkit/FDialog.h"

RadioGroup::RadioGroup(FDialog* dialog, int firstId, int count)
    : dialog_(dialog), firstId_(firstId), count_(count) {}

QAbstractButton* RadioGroup::Button(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return dialog_->ItemAs<QAbstractButton>(firstId_ + index);
}

void RadioGroup::Check(int index) {
  if (count_ <= 0) return;
  // With three buttons, index 7 becomes 2, and index -4 becomes -1, which equals no loop index, so
  // the loop unchecks them all.
  int chosen = index < 0 ? -1 : std::min(index, count_ - 1);
  // Unchecking first, so that an exclusive run never holds two at once.
  for (int i = 0; i < count_; ++i)
    if (i != chosen) SetButtonChecked(Button(i), false);
  if (chosen >= 0) SetButtonChecked(Button(chosen), true);
}

int RadioGroup::GetChecked() const {
  for (int i = 0; i < count_; ++i)
    if (IsButtonMarked(Button(i))) return i;
  return -1;
}

void RadioGroup::Enable(int index, bool enable) {
  if (QAbstractButton* button = Button(index)) button->setEnabled(enable);
}

void RadioGroup::EnableAll(bool enable) {
  for (int i = 0; i < count_; ++i) Enable(i, enable);
}

bool RadioGroup::HasFocus() const {
  QWidget* focus = QApplication::focusWidget();
  // Should Button yield null for some id, a null focus would compare equal to it and count as a
  // match.
  if (!focus) return false;
  for (int i = 0; i < count_; ++i)
    if (Button(i) == focus) return true;
  return false;
}
