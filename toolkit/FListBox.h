#pragma once
// FListBox: the program's list box, with the list operations the dialogs use.
// Entries are the program's bytes; a box whose description says "sorted"
// keeps its entries in case-blind order, as the Windows box does.  Indexes
// are 0-based, -1 for none.
#include <string>
#include <vector>

#include "toolkit/DlgControl.h"

class QListWidget;

class FListBox : public DlgControl {
 public:
  FListBox(FDialog* dialog, int id) : DlgControl(dialog, id) {}

  QListWidget* List() const;

  int AddString(const std::string& text);
  int InsertString(const std::string& text, int index);
  void DeleteString(int index);
  void ClearList();
  int GetCount() const;
  std::string GetString(int index) const;
  int FindStringExact(const std::string& text, int start = -1) const;
  // The chosen entry of a single-choice list (-1 while none is chosen); the
  // caret's entry of a multiple-choice one.
  int GetSelIndex() const;
  void SetSelIndex(int index);
  // Multiple selection.
  std::vector<int> GetSelIndexes() const;
  void SetSel(int index, bool selected);
  void SetItemData(int index, long data);
  long GetItemData(int index) const;
};

// Two tab stops, at 50 and 90 dialog units, for the header-field lists whose
// entries read "name\tvalue".
void SetHeaderListTabStops(FListBox& list);
// Tab stops in dialog units for any list box of a dialog.
void SetListTabStops(QListWidget* list, const std::vector<int>& stopsDlu);
