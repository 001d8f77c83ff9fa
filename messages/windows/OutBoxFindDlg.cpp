/*
 * Passes the dialog's search to FindFrom, returning 1 or 0.
 */
#include "messages/windows/OutBoxFindDlg.h"

#include "messages/windows/OutBoxClient.h"

int OutBoxFindDlg::Search(bool fromStart, const std::string& text) {
  return client_->FindFrom(fromStart, text) ? 1 : 0;
}
