#pragma once
// The find dialog of a browser pane: each search keeps the entered text as
// the pane's Find text and runs the pane's own search.
#include <string>

#include "toolkit/FindDlg.h"

class Pane;

class PaneFindDlg : public FindDlg {
 public:
  PaneFindDlg(Pane* pane, const std::string& caption, const std::string& initialText, int textLimit)
      : FindDlg(caption, initialText, textLimit), pane_(pane) {}

 protected:
  int Search(bool fromStart, const std::string& text) override;

 private:
  Pane* pane_;
};
