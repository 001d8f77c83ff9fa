#pragma once
// Composing reached from the panes: the pane services' compose calls go to
// the message starters, whose windows open in the frame's MDI area, and the
// outbox sends through the task manager.  Every other pane service is left
// to the services that were installed before.
#include <cstdint>
#include <memory>

#include "app/ListPaneServices.h"
#include "messages/OutBoxHost.h"

class QMdiArea;
class TaskMgr;

class ComposeServices : public ListPaneServices {
 public:
  // `others` answers everything but composing; not owned.
  explicit ComposeServices(ListPaneServices& others) : others_(others) {}

  bool IsOnline() override;
  void SaveBinaryAttachments(ArticleList& list, const SetN& articles, bool quiet, bool launch,
                             bool savedOnly) override;
  void RunSaveAttachmentDlg(ArticleList& list, const SetN& articles) override;
  // Without a list (no group at hand) the window opens with no newsgroups.
  void ComposeNewArticle(ArticleList* list) override;
  void ComposeFollowUp(ArticleList& list, std::int32_t article) override;
  void ComposeEmailReply(ArticleList& list, std::int32_t article, bool forward) override;
  void ComposeCancel(ArticleList& list, std::int32_t article) override;
  void SaveArticlesAs(ArticleList& list, const SetN& articles) override;
  void PrintArticles(ArticleList& list, const SetN& articles) override;
  void ShowContextMenu(QWidget* window, int menuId, const QPoint& global) override;

 private:
  ListPaneServices& others_;
};

// The composition windows' side of the outbox host: which stored messages
// are open and where a message opens.  Sending is the task manager's part
// (TaskMgrOutBoxHost); asked here, nothing is sent.
class MsgWinOutBoxHost : public OutBoxHost {
 public:
  bool SendMail(std::int32_t) override { return false; }
  bool PostArticles(std::int32_t) override { return false; }
  bool CheckMailServerSet() override { return false; }
  bool CheckNewsServerSet() override { return false; }
  bool IsMsgWinOpen(std::uint32_t key) override;
  void OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail, std::unique_ptr<MsgFields> fields,
                      std::unique_ptr<TextBuf> text) override;
};

// What InstallComposing put in place; dropping it takes all of it out again
// and restores the pane services it found.  It must go before the area and
// the task manager, and before the frame's own pane services.
class ComposeInstallation {
 public:
  virtual ~ComposeInstallation() = default;
};

// The frame's one call, once its MDI area, its task manager and its own pane
// services exist: composition windows open in `area`, the outbox sends
// through `taskMgr`, and the panes' compose commands reach the starters.
std::unique_ptr<ComposeInstallation> InstallComposing(QMdiArea& area, TaskMgr& taskMgr);
