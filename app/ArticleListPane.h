#pragma once
// ArticleListPane: the middle pane of a browser, the threaded list of one
// group's articles in the columns Status, Subject and Date.  It opens
// articles in the article pane, moves to the next unread article, expands
// and collapses threads, and answers the article commands for its selected
// rows.
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ArticleListWinView.h"
#include "app/ArticleRowPainter.h"
#include "app/Pane.h"
#include "toolkit/HeaderMsgHandler.h"

class ArticleListBrowser;
class HeaderWin;

class ArticleListPane : public Pane, public BrowseHeaderMsgHandler, public ArticleRowsOwner {
 public:
  static constexpr int kContextMenu = 20641;

  explicit ArticleListPane(QWidget* parent);
  ~ArticleListPane() override;

  // Shows the group's list (unless it is shown already and not forced);
  // with caretFlag the caret goes to the first unread article.
  void ShowArticleList(const DocId& list, bool caretFlag, bool force = false);
  // The caret row's first article, arg0 the count of articles the row covers.
  DocId GetCurrentArticleDocId();
  std::string GetGroupName() const;
  // The caret follows the article pane when the DocId names this list.
  void MoveCaret(const DocId& article, std::int32_t articleIndex);
  void ViewArticle(bool explicitly);
  void NextUnread(bool view, bool skipThread);
  void NextUnreadInThread(bool view);
  // Expand or collapse (the caret's thread or every thread), by command id.
  void RunThreadCommand(int command);
  // The article pane's + and -: the caret goes to the article first.
  void ThreadCommand(int command, std::int32_t articleIndex);
  void ToggleMarkForRetrieval(bool skipAllowed);
  // The settings that a flush changed (the main window passes them on).
  void OnSettingsChanged(const SetN& changed);
  // Asks the sampled-articles question and writes the group's state.
  bool CanClose();

  ArticleListWinView& ListView() { return *listView_; }
  ArticleListBrowser& Browser() { return *listBrowser_; }
  ArticleRowPainter& Painter() { return *painter_; }

  // --- Pane ---
  void SkipToNextUnread() override;
  void CeSkipToNextUnread(CommandEnabler& ce) override;
  void GetHeaders(std::uint16_t mode) override;
  void CeGetHeaders(CommandEnabler& ce) override;
  void MarkRead() override;
  void MarkAllRead() override;
  void MarkAllGroupsRead() override {}
  void CeMarkRead(CommandEnabler& ce) override;
  void CeMarkAllRead(CommandEnabler& ce) override;
  void CeMarkAllGroupsRead(CommandEnabler& ce) override { ce.Enable(false); }
  void MarkUnread() override;
  void MarkAllUnread() override;
  void CeMarkUnread(CommandEnabler& ce) override { CeMarkRead(ce); }
  void CeMarkAllUnread(CommandEnabler& ce) override { CeMarkAllRead(ce); }
  void SkipToNextUnreadGroup() override;
  void CeSkipToNextUnreadGroup(CommandEnabler& ce) override { CeSkipToNextUnread(ce); }
  void ViewNextUnread() override;
  void CeViewNextUnread(CommandEnabler& ce) override { CeMarkAllRead(ce); }
  void NewArticle() override;
  void CeNewArticle(CommandEnabler& ce) override { ce.Enable(true); }
  void FollowUp() override;
  void CeFollowUp(CommandEnabler& ce) override { CeRowSelected(ce); }
  void ReplyViaEmail() override;
  void CeReplyViaEmail(CommandEnabler& ce) override { CeRowSelected(ce); }
  void ForwardViaEmail() override;
  void CeForwardViaEmail(CommandEnabler& ce) override;
  ArticleList* GetArticleList() override;
  bool CanFind() override;
  bool FindNext(bool fromTop, const std::string& text) override;
  PaneFindInfo GetFindInfo() override;

  // --- BrowseHeaderMsgHandler ---
  void ColumnClicked(std::int16_t) override {}
  void ColumnsChanged() override;

  // --- ArticleRowsOwner ---
  void RowsNotice(std::int16_t hint, HintArg arg) override;
  void RowsSelectionChanged() override;
  bool RowsAction(std::uint16_t code, std::uint16_t keys, std::int32_t row,
                  const QPoint& point) override;

 private:
  struct Unread {
    bool found = false;
    std::int32_t row = -1;
    std::int32_t article = -1;
  };

  void resizeEvent(QResizeEvent* event) override;

  void AddCommands();
  void AddArticleCommands();
  void MeasureColumns();
  void ReadColumns();
  void TakeColumnsFromHeader();
  std::int32_t Caret() const;
  bool HasSelection() const;
  void CeRowSelected(CommandEnabler& ce);
  SetN SelectedRows() const;
  SetN AllSelectedArticles() const;
  SetN SelectedRowArticles() const;
  std::int32_t CaretArticle() const;
  ArticleItem CaretItem();
  Unread FindUnread(bool fromCaret, bool skipThread);
  bool HitTest(std::int32_t row, int x, bool doubleClick);
  void SetCaretRow(std::int32_t row, bool notify);

  // The article commands.
  void CmWatchThread();
  void CmIgnoreThread();
  void CmKeepArticle();
  void CmDeleteArticle();
  void CmDeleteArticleBody();
  void CmAttachments(bool launch);
  void CmPreviousArticle();
  void CmNextArticle();

  std::unique_ptr<ArticleListWinView> listView_;
  std::unique_ptr<ArticleRowPainter> painter_;
  ArticleListBrowser* listBrowser_;
  HeaderWin* headerWin_;
};
