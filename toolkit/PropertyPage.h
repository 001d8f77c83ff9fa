#pragma once
// TPropertyPage: one page of a tabbed property sheet.  A dialog of its own
// (its description has the "child" style) whose window lives inside the
// sheet's tab strip; the sheet owns the page object.  The page protocol:
// the strip tells a page that it came to the front (PageSelected), asks it
// before it is left and at OK whether it is valid (Validate) and reads its
// controls (ReadControls).
#include <QWidget>

#include "toolkit/FDialog.h"

class TPropertyDialog;

class TPropertyPage : public FDialog {
 public:
  explicit TPropertyPage(int resId);
  TPropertyPage(QWidget* parent, int resId);

  // Its entry number in the sheet, -1 before it was added.
  int Index() const { return index_; }
  TPropertyDialog* Sheet() const { return sheet_; }

  // Page n of the sheet (-1: this page).
  virtual void SelectPage(int n);
  virtual void NextPage();
  virtual void PrevPage();
  // The page came to the front and is shown.
  virtual void PageSelected() {}
  // True when the page may be left or the sheet confirmed.  While the page
  // has a window its controls' validators are asked, each showing its own
  // message; a page without a window is valid.
  virtual bool Validate();
  // Brings the page to the front after it refused Validate.
  virtual void BringForward() { SelectPage(-1); }
  // Copies the controls into the page's fields; false stops the OK (or the
  // leaving of the page) without a page change.
  virtual bool ReadControls() { return true; }

  // For page n (-1: this page).
  void SetPageEnabled(int n, bool enabled);
  bool IsPageEnabled(int n) const;

 protected:
  // OK and Cancel inside a page (Enter or Escape on a page control) are the
  // sheet's.
  bool EvCommand(int id) override;

 private:
  friend class TPropertyDialog;
  int index_ = -1;
  TPropertyDialog* sheet_ = nullptr;
};
