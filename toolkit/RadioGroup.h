#pragma once
// RadioGroup: a run of radio buttons with consecutive control ids, read and
// set as one value, the index of the checked button.
class FDialog;
class QAbstractButton;

class RadioGroup {
 public:
  RadioGroup(FDialog* dialog, int firstId, int count);

  // Checks the button of the index (an index past the end: the last one) and
  // unchecks the others; a negative index unchecks every button.
  void Check(int index);
  // The first checked button's index; -1 when none is.
  int GetChecked() const;
  void Enable(int index, bool enable);
  void EnableAll(bool enable);
  // Whether the focus is on one of the buttons.
  bool HasFocus() const;

  int FirstId() const { return firstId_; }
  int Count() const { return count_; }

 private:
  QAbstractButton* Button(int index) const;

  FDialog* dialog_;
  int firstId_;
  int count_;
};
