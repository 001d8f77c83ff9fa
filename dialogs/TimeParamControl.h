#pragma once
// TimeParamControl: a check box that switches a timed behaviour on, bound to
// the number edit of its seconds (go offline after so many idle seconds,
// keep-alive every so many).  The edit is enabled exactly while the box is
// checked; its number is kept, and saved, while it is disabled.
#include "dialogs/PrefField.h"
#include "toolkit/DlgControl.h"

class NumEdit;

class TimeParamControl : public DlgControl {
 public:
  TimeParamControl(FDialog* dialog, int boxId, int editId, int onIndex, int numberIndex);

  // Shows the fields.
  void Load();
  // Shows the given values; the fields stay as they are until Read.
  void Set(bool on, int number);
  void Read();
  void Save() const;

  NumEdit* Edit() const { return edit_; }

 protected:
  bool EvNotify(Notify what) override;

 private:
  void CmClicked();
  void Show(bool on, int number);

  NumEdit* edit_;
  PrefInt on_;
  PrefInt number_;
};
