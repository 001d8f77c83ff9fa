#pragma once
// The outbox window's find dialog: it hands the text to the window's search.
#include <string>

#include "toolkit/FindDlg.h"

class OutBoxClient;

class OutBoxFindDlg : public FindDlg {
 public:
  OutBoxFindDlg(OutBoxClient* client, const std::string& caption, const std::string& initialText,
                int textLimit)
      : FindDlg(caption, initialText, textLimit), client_(client) {}

 protected:
  int Search(bool fromStart, const std::string& text) override;

 private:
  OutBoxClient* client_;
};
