#pragma once
// The find dialog of the large text control: its searches run in the
// control, from the start of the text or from the caret.
#include <string>

#include "toolkit/FindDlg.h"

class BigEdit;

class BigEditFindDlg : public FindDlg {
 public:
  BigEditFindDlg(BigEdit* edit, const std::string& caption, const std::string& initialText,
                 int textLimit)
      : FindDlg(caption, initialText, textLimit), edit_(edit) {}

 protected:
  int Search(bool fromStart, const std::string& text) override;

 private:
  BigEdit* edit_;
};
