/*
 * Sets and reads the check state of dialog buttons: a QCheckBox goes through its three-valued
 * state, other buttons through their plain checked flag, with a detour around exclusive groups
 * when one has to be unchecked.
 */
#include "toolkit/ButtonState.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>

void SetButtonChecked(QAbstractButton* button, bool checked) {
  if (!button) return;
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    box->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return;
  }
  QButtonGroup* group = button->group();
  if (checked || !group || !group->exclusive()) {
    button->setChecked(checked);
    return;
  }
  // An exclusive group refuses to uncheck its checked button.
  group->setExclusive(false);
  // Only a group that was exclusive gets this far, so turning exclusivity back on below restores
  // exactly what was there.
  button->setChecked(false);
  group->setExclusive(true);
}

bool IsButtonChecked(const QAbstractButton* button) {
  if (!button) return false;
  if (auto* box = qobject_cast<const QCheckBox*>(button)) return box->checkState() == Qt::Checked;
  return button->isChecked();
}

bool IsButtonMarked(const QAbstractButton* button) {
  if (!button) return false;
  if (auto* box = qobject_cast<const QCheckBox*>(button)) return box->checkState() != Qt::Unchecked;
  return button->isChecked();
}
