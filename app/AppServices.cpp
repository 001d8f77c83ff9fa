/*
 * Connects the list panes and the composition commands to free functions and to MsgWin. The pane
 * services forward their arguments, and those that need the task manager first make sure that the
 * application exists. The compose functions build the fields and the text buffer and hand
 * ownership of both to the new window.
 */
#include "app/AppServices.h"

#include <QPoint>

#include "app/NewsReaderApp.h"
#include "app/NewsReaderMainWin.h"
#include "dialogs/ArticlePrintout.h"
#include "online/BinaryAttachments.h"
#include "database/text/TextBuf.h"
#include "messages/windows/MsgWin.h"
#include "msgformat/MsgFields.h"
#include "online/TaskMgr.h"

namespace {
constexpr std::uint16_t kNewTextReserve = 2048;

}  // namespace

// HasApp is tested first because && stops there, so GetTaskMgr is not called without an
// application; the answer is then offline.
bool AppListPaneServices::IsOnline() { return HasApp() && GetTaskMgr().IsOnline(); }

void AppListPaneServices::SaveBinaryAttachments(ArticleList& list, const SetN& articles, bool quiet,
                                                bool launch, bool savedOnly) {
  if (!HasApp()) return;
  ::SaveBinaryAttachments(GetTaskMgr(), list, articles, quiet, launch, savedOnly);
}

// The attachment host runs the ordering dialog and queues with the task manager.
void AppListPaneServices::RunSaveAttachmentDlg(ArticleList& list, const SetN& articles) {
  ::RunSaveAttachmentDlg(list, articles);
}

// The leading :: selects the free function. Without it the name would find this member and the
// call would recurse.
void AppListPaneServices::PrintArticles(ArticleList& list, const SetN& articles) {
  ::PrintArticles(list, articles);
}

void AppListPaneServices::ShowContextMenu(QWidget*, int menuId, const QPoint& global) {
  ::ShowContextMenu(menuId, global);
}

void ComposeNew(int kind) {
  MsgWin::OpenNew(kind, std::make_unique<MsgFields>(), std::make_unique<TextBuf>(kNewTextReserve));
}

void ComposePresetEmail(const std::string& recipient, const std::string& subject) {
  auto fields = std::make_unique<MsgFields>();
  fields->Set(kFieldTo, recipient);
  fields->Set(kFieldSubject, subject);
  MsgWin::OpenNew(1, std::move(fields), std::make_unique<TextBuf>(kNewTextReserve));
}
