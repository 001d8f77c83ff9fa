#pragma once
// ListPaneServices: what the group pane and the article list pane ask of
// the parts around them that they do not own: the task manager's online
// state, the binary-attachment commands, composing, saving, printing and
// the frame's pop-up menus.  The program installs one that reaches the real
// parts; the defaults say that the feature is not built yet.
#include <QPoint>
#include <cstdint>

class ArticleList;
class QWidget;
class SetN;

class ListPaneServices {
 public:
  virtual ~ListPaneServices() = default;

  virtual bool IsOnline();
  // quiet, launch and savedOnly as the attachment saver takes them.
  virtual void SaveBinaryAttachments(ArticleList& list, const SetN& articles, bool quiet,
                                     bool launch, bool savedOnly);
  virtual void RunSaveAttachmentDlg(ArticleList& list, const SetN& articles);
  virtual void ComposeNewArticle(ArticleList* list);
  virtual void ComposeFollowUp(ArticleList& list, std::int32_t article);
  virtual void ComposeEmailReply(ArticleList& list, std::int32_t article, bool forward);
  virtual void ComposeCancel(ArticleList& list, std::int32_t article);
  virtual void SaveArticlesAs(ArticleList& list, const SetN& articles);
  virtual void PrintArticles(ArticleList& list, const SetN& articles);
  // The pop-up menu of that resource id at a global point, for the window.
  virtual void ShowContextMenu(QWidget* window, int menuId, const QPoint& global);
};

// Null restores the defaults.
void SetListPaneServices(ListPaneServices* services);
ListPaneServices& GetListPaneServices();
