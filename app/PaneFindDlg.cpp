/*
 * Passes a dialog search on to the pane and turns its found flag into 1 or 0.
 */
#include "app/PaneFindDlg.h"

#include "app/Pane.h"

int PaneFindDlg::Search(bool fromStart, const std::string& text) {
  pane_->SetFindText(text);
  return pane_->FindText(fromStart, text) ? 1 : 0;
}
