#pragma once
// Check states of dialog buttons as the program sets them: a radio button of
// an exclusive run can be unchecked too, so that a run may have none checked.
class QAbstractButton;

void SetButtonChecked(QAbstractButton* button, bool checked);
// True only when fully checked; a check box in its third state reads false.
bool IsButtonChecked(const QAbstractButton* button);
// Any check state but unchecked.
bool IsButtonMarked(const QAbstractButton* button);
