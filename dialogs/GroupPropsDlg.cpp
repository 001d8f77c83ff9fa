/*
 * Builds the property sheet from six pages over one record and runs it modally. The default
 * properties are edited in a local copy that reaches DefGroupProps only on OK, while for selected
 * groups the pages work on the caller's record itself.
 */
#include "dialogs/GroupPropsDlg.h"

#include "dialogs/GroupPropPages.h"
#include "dialogs/PostingPage.h"
#include "dialogs/PurgePage.h"
#include "foundation/ParamTable.h"
#include "platform/MessageBoxHost.h"

GroupPropsDlg::GroupPropsDlg(QWidget* parent, GroupProps& record, bool defaultsMode)
    : TPropertyDialog(parent, defaultsMode ? kDefaultGroupPropsDlg : kGroupPropsDlg, 0) {
  // The pages are given the same record by reference, so it must outlive the dialog.
  AddPage("Marking Read", new MarkReadPage(record, defaultsMode));
  AddPage("What to Purge", new PurgePage(record, defaultsMode));
  AddPage("When to Purge", new PurgeWhenPage(record, defaultsMode));
  AddPage("Retrieving", new RetrievePage(record, defaultsMode));
  AddPage("Posting", new PostingPage(record, defaultsMode));
  AddPage("Attachments", new AttachPage(record, defaultsMode));
}

void EditDefaultGroupProps(QWidget* parent) {
  GroupProps copy = DefGroupProps::Get();
  GroupPropsDlg dialog(parent, copy, true);
  if (dialog.RunModal() != IDOK) return;
  // Also flushes what the When to Purge page set.
  DefGroupProps::Update(copy);
}

bool RunGroupPropsDlg(QWidget* parent, GroupProps& record) {
  GroupPropsDlg dialog(parent, record, false);
  if (dialog.RunModal() != IDOK) return false;
  // The When to Purge page and the What to Purge page's global box write
  // settings directly.
  ParamTable::Flush();
  return true;
}

bool GroupPropsDialogHost::RunGroupPropsDlg(GroupProps& record) {
  // The leading "::" is needed: inside the class the bare name finds this one-argument method, and
  // the call would not compile.
  return ::RunGroupPropsDlg(mainWindow_, record);
}
