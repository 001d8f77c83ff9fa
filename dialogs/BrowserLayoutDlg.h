#pragma once
// BrowserLayoutDlg: the Window Layout command's choice of one of the six
// arrangements of a browser's panes and one of the six pane orders, from
// two rows of picture buttons.  The dialog only chooses; the browser
// applies the choice.
#include <QPointer>
#include <QWidget>

#include "dialogs/LayoutButtons.h"
#include "toolkit/FDialog.h"

inline constexpr int kBrowserLayoutDlg = 20569;

class BrowserLayoutDlg : public FDialog {
 public:
  BrowserLayoutDlg(QWidget* parent, int arrangement, int paneOrder);

  int Arrangement() const { return arrangement_; }
  int PaneOrder() const { return paneOrder_; }
  // The rows while the window exists.
  LayoutButtons* ArrangementRow() const { return arrangements_.data(); }
  LayoutButtons* PaneOrderRow() const { return orders_.data(); }

 protected:
  void SetupWindow() override;
  bool CanClose() override;

 private:
  LayoutButtons* PlaceRow(int labelId, int frameId, LayoutButtons* row);
  void SetPaneOrderPictures(int arrangement);

  int arrangement_;
  int paneOrder_;
  QPointer<LayoutButtons> arrangements_;
  QPointer<LayoutButtons> orders_;
};

// True on OK, with both values updated; false leaves them as they were.
bool RunBrowserLayoutDlg(QWidget* parent, int& arrangement, int& paneOrder);
