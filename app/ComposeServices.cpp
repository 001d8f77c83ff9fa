/*
 * Routes the panes' compose calls to the message starters and hands the other pane services to the
 * object installed before. An installation object swaps the global outbox host and pane services
 * for its own members and puts the old ones back when destroyed. Several installations must
 * therefore be dropped in reverse order.
 */
#include "app/ComposeServices.h"

#include <QMdiArea>

#include "database/text/TextBuf.h"
#include "messages/MessageStarters.h"
#include "messages/windows/MsgWin.h"
#include "msgformat/MsgFields.h"
#include "online/TaskMgrOutBoxHost.h"

bool ComposeServices::IsOnline() { return others_.IsOnline(); }

void ComposeServices::SaveBinaryAttachments(ArticleList& list, const SetN& articles, bool quiet,
                                            bool launch, bool savedOnly) {
  others_.SaveBinaryAttachments(list, articles, quiet, launch, savedOnly);
}

void ComposeServices::RunSaveAttachmentDlg(ArticleList& list, const SetN& articles) {
  others_.RunSaveAttachmentDlg(list, articles);
}

void ComposeServices::ComposeNewArticle(ArticleList* list) {
  // The leading :: reaches the free function, which the member of the same name would otherwise
  // hide.
  if (list != nullptr) return ::ComposeNewArticle(*list);
  // With no outbox host installed the command does nothing.
  if (OutBoxHost* host = GetOutBoxHost()) {
    auto text = std::make_unique<TextBuf>(2048);
    text->Clear();
    host->OpenOrActivate(0, 0, false, std::make_unique<MsgFields>(), std::move(text));
  }
}

void ComposeServices::ComposeFollowUp(ArticleList& list, std::int32_t article) {
  ::ComposeFollowUp(list, article);
}

void ComposeServices::ComposeEmailReply(ArticleList& list, std::int32_t article, bool forward) {
  ::ComposeEmailReply(list, article, !forward);
}

void ComposeServices::ComposeCancel(ArticleList& list, std::int32_t article) {
  ::ComposeCancel(list, article);
}

void ComposeServices::SaveArticlesAs(ArticleList& list, const SetN& articles) {
  others_.SaveArticlesAs(list, articles);
}

void ComposeServices::PrintArticles(ArticleList& list, const SetN& articles) {
  others_.PrintArticles(list, articles);
}

void ComposeServices::ShowContextMenu(QWidget* window, int menuId, const QPoint& global) {
  others_.ShowContextMenu(window, menuId, global);
}

bool MsgWinOutBoxHost::IsMsgWinOpen(std::uint32_t key) { return MsgWin::IsOpen(key); }

void MsgWinOutBoxHost::OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail,
                                      std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text) {
  MsgWin::OpenOrActivate(key, index, isMail, std::move(fields), std::move(text));
}

namespace {

class Installed : public ComposeInstallation {
 public:
  // The previous host and services are read before anything is installed; afterwards the getters
  // would return this object's own members.
  Installed(QMdiArea& area, TaskMgr& taskMgr)
      : previousHost_(GetOutBoxHost()),
        previousServices_(GetListPaneServices()),
        outbox_(taskMgr, &windows_),
        services_(previousServices_) {
    MsgWin::SetMdiArea(&area);
    InstallOutBoxHost(&outbox_);
    SetListPaneServices(&services_);
  }
  // Runs before the members are destroyed, so the globals stop pointing at outbox_ and services_
  // while both still exist.
  ~Installed() override {
    SetListPaneServices(&previousServices_);
    InstallOutBoxHost(previousHost_);
    MsgWin::SetMdiArea(nullptr);
  }
  // A copy would restore the globals a second time in its own destructor.
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

 private:
  // Members are built in declaration order: windows_ must precede outbox_, which takes its
  // address, and previousServices_ must precede services_, which refers to it.
  OutBoxHost* previousHost_;
  ListPaneServices& previousServices_;
  MsgWinOutBoxHost windows_;
  TaskMgrOutBoxHost outbox_;
  ComposeServices services_;
};

}  // namespace

// The caller must keep the result; discarding it undoes the installation at once.
std::unique_ptr<ComposeInstallation> InstallComposing(QMdiArea& area, TaskMgr& taskMgr) {
  return std::make_unique<Installed>(area, taskMgr);
}
