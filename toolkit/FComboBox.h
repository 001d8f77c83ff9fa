#pragma once
// FComboBox: the program's combo box, with the list operations the dialogs
// use.  Entries are the program's bytes; a box whose description says
// "sorted" keeps its entries in case-blind order, as the Windows box does.
// Indexes are 0-based, -1 for none.
#include <string>

#include "toolkit/DlgControl.h"

class QComboBox;

class FComboBox : public DlgControl {
 public:
  FComboBox(FDialog* dialog, int id) : DlgControl(dialog, id) {}

  QComboBox* Combo() const;

  // Appends, or inserts in order when sorted; the entry's index.
  int AddString(const std::string& text);
  // At the index (-1: at the end).
  int InsertString(const std::string& text, int index);
  void DeleteString(int index);
  void ClearList();
  int GetCount() const;
  std::string GetString(int index) const;
  // The first entry from `start` on (-1: from the beginning) equal to the
  // text without regard to case; -1 when none is.
  int FindStringExact(const std::string& text, int start = -1) const;
  int GetSelIndex() const;
  void SetSelIndex(int index);
  void SetItemData(int index, long data);
  long GetItemData(int index) const;
  // The edit's text of an editable box, else the chosen entry's.
  std::string GetText() const;
  void SetText(const std::string& text);
};

