/*
 * Shows two linked rows of picture buttons and hands back the two selected positions. SetupWindow
 * builds the rows from the clamped members, and a new choice in the first row changes the pictures
 * of the second. CanClose copies the selections into the members, which RunBrowserLayoutDlg passes
 * to its caller after IDOK.
 */
#include "dialogs/BrowserLayoutDlg.h"

#include <QLabel>
#include <QLayout>
#include <algorithm>

#include "dialogs/LayoutButtons.h"
#include "dialogs/LayoutPictures.h"

// With six arrangements, 9 becomes 5 and -1 becomes 0, so the rows start from a valid position.
BrowserLayoutDlg::BrowserLayoutDlg(QWidget* parent, int arrangement, int paneOrder)
    : FDialog(parent, kBrowserLayoutDlg),
      arrangement_(std::clamp(arrangement, 0, kArrangementCount - 1)),
      paneOrder_(std::clamp(paneOrder, 0, kPaneOrderCount - 1)) {}

LayoutButtons* BrowserLayoutDlg::PlaceRow(int labelId, int frameId, LayoutButtons* row) {
  if (QWidget* frame = Item(frameId); frame && frame->layout()) frame->layout()->addWidget(row);
  // The label's mnemonic leads to the row.
  if (auto* label = ItemAs<QLabel>(labelId)) label->setBuddy(row);
  return row;
}

void BrowserLayoutDlg::SetupWindow() {
  FDialog::SetupWindow();
  QDialog* window = Window();
  arrangements_ = PlaceRow(101, 102, new LayoutButtons(window, ArrangementPictures(), arrangement_));
  orders_ = PlaceRow(103, 104, new LayoutButtons(window, PaneOrderPictures(arrangement_), paneOrder_));
  QWidget::setTabOrder(arrangements_, orders_);
  arrangements_->OnSelectionChanged([this](int a) { SetPaneOrderPictures(a); });
  // The size must be settled after the rows are in and before centring, which depends on it.
  window->adjustSize();
  CenterWindow(window);
  arrangements_->setFocus(Qt::TabFocusReason);
}

void BrowserLayoutDlg::SetPaneOrderPictures(int arrangement) {
  // A QPointer turns null when its widget is destroyed, hence the test here and in CanClose.
  if (orders_) orders_->SetPictures(PaneOrderPictures(arrangement));
}

bool BrowserLayoutDlg::CanClose() {
  // The base class is asked first; if it refuses, both members keep their values.
  if (!FDialog::CanClose()) return false;
  if (arrangements_) arrangement_ = arrangements_->Selected();
  if (orders_) paneOrder_ = orders_->Selected();
  return true;
}

bool RunBrowserLayoutDlg(QWidget* parent, int& arrangement, int& paneOrder) {
  BrowserLayoutDlg dialog(parent, arrangement, paneOrder);
  if (dialog.RunModal() != IDOK) return false;
  arrangement = dialog.Arrangement();
  paneOrder = dialog.PaneOrder();
  return true;
}
