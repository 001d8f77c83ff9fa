#pragma once
// The program's answers to what the lower parts ask of the windows: the
// composition windows for the outbox, and the frame's services for the
// list panes (pop-up menus, the online state).
#include "app/ComposeServices.h"  // MsgWinOutBoxHost
#include "app/ListPaneServices.h"

class AppListPaneServices : public ListPaneServices {
 public:
  bool IsOnline() override;
  void SaveBinaryAttachments(ArticleList& list, const SetN& articles, bool quiet, bool launch,
                             bool savedOnly) override;
  void RunSaveAttachmentDlg(ArticleList& list, const SetN& articles) override;
  void PrintArticles(ArticleList& list, const SetN& articles) override;
  void ShowContextMenu(QWidget* window, int menuId, const QPoint& global) override;
};

// A new e-mail composition window with the recipient and subject filled in.
void ComposePresetEmail(const std::string& recipient, const std::string& subject);
// An empty composition window: kind 0 news, 1 e-mail.
void ComposeNew(int kind);
