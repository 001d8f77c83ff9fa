/*
 * Goes from the main frame to its first browser sub-window and reads that browser's pane 0 row by
 * row, asking the pane itself for each name's text.
 */
#include "app/e2e/GroupPaneNames.h"

#include <QMdiSubWindow>

#include "app/BrowseWin.h"
#include "app/BrowseWinClient.h"
#include "app/CabinetPane.h"
#include "app/NewsReaderMDIClient.h"
#include "app/NewsReaderMainWin.h"

namespace {

CabinetPane* FirstGroupPane() {
  NewsReaderMainWin* frame = GetMainFrame();
  if (!frame) return nullptr;
  // The first BrowseWin decides: if its pane 0 is no CabinetPane the result is null, and later
  // browsers are not tried.
  for (QMdiSubWindow* sub : frame->Client()->subWindowList())
    if (auto* browser = dynamic_cast<BrowseWin*>(sub))
      return dynamic_cast<CabinetPane*>(browser->Client()->PaneAt(0));
  return nullptr;
}

}  // namespace

std::vector<std::string> GroupPaneNames() {
  std::vector<std::string> names;
  CabinetPane* pane = FirstGroupPane();
  if (!pane) return names;
  Cabinet& rows = pane->ShownView().GetCabinet();
  for (std::int32_t row = 0; row < rows.GetCount(); ++row)
    names.push_back(pane->NameText(row, rows.GetItem(row)));
  return names;
}
