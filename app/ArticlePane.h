#pragma once
// ArticlePane: the third pane of a browser.  A one-column header shows the
// article's subject, author and date; below it the ArticleViewer shows the
// article's text with a state text for an article without a body.  The pane
// marks a shown article read once, moves to the previous, next or next
// unread article on its own (the article list's caret following), and
// answers the article commands for the one article it shows.
#include <cstdint>
#include <memory>
#include <string>

#include "app/ArticleView.h"
#include "app/ArticleViewer.h"
#include "app/BrowserPanes.h"
#include "app/Pane.h"
#include "toolkit/HeaderMsgHandler.h"

class Article;
class ArticleList;
class ArticlePaneLink;
class HeaderWin;
class TextBuf;

class ArticlePane : public Pane,
                    public ArticlePaneOps,
                    public BrowseHeaderMsgHandler,
                    public ArticleViewClient,
                    public ArticleViewerOwner {
 public:
  explicit ArticlePane(QWidget* parent);
  ~ArticlePane() override;

  void ShowArticle(const DocId& article) override;
  // Composes the header title and the text again.  keepPosition: the same
  // article, so the reader stays where he was in it.
  void Redraw(bool keepPosition = false);
  void ViewArticle(bool explicitRequest) override;

  void SetWordWrap(bool on) override;
  bool GetWordWrap() const override;
  void SetFixedFont(bool on) override;
  bool GetFixedFont() const override;
  void SetShowAllHeaders(bool on) override;
  bool GetShowAllHeaders() const override;

  // The settings that a flush changed (the main window passes them on).
  void OnSettingsChanged(const SetN& changed);

  // After a layout or zoom change: the base's look, and the article is read
  // once another pane is active in an unzoomed browser.
  void SetLayoutState(Pane* activePane, bool zoomed) override;

  // The operations every pane answers, for the article shown.
  void SkipToNextUnread() override;
  void CeSkipToNextUnread(CommandEnabler& ce) override;
  void GetHeaders(std::uint16_t mode) override;
  void CeGetHeaders(CommandEnabler& ce) override;
  void MarkRead() override;
  void MarkAllRead() override;
  void MarkAllGroupsRead() override {}
  void CeMarkRead(CommandEnabler& ce) override;
  void CeMarkAllRead(CommandEnabler& ce) override;
  void CeMarkAllGroupsRead(CommandEnabler& ce) override;
  void MarkUnread() override;
  void MarkAllUnread() override;
  void CeMarkUnread(CommandEnabler& ce) override;
  void CeMarkAllUnread(CommandEnabler& ce) override;
  void SkipToNextUnreadGroup() override;
  void CeSkipToNextUnreadGroup(CommandEnabler& ce) override;
  void ViewNextUnread() override;
  void CeViewNextUnread(CommandEnabler& ce) override;
  void NewArticle() override;
  void CeNewArticle(CommandEnabler& ce) override;
  void FollowUp() override;
  void CeFollowUp(CommandEnabler& ce) override;
  void ReplyViaEmail() override;
  void CeReplyViaEmail(CommandEnabler& ce) override;
  void ForwardViaEmail() override;
  void CeForwardViaEmail(CommandEnabler& ce) override;
  ArticleList* GetArticleList() override;

  ArticleView& GetView() { return *articleView_; }
  ArticleViewer& Viewer() { return *articleViewer_; }
  Article* GetArticle() const { return articleView_->GetArticle(); }
  const std::string& HeaderTitle() const { return headerTitle_; }

  // HeaderMsgHandler: the one column is not clickable.
  void ColumnClicked(std::int16_t) override {}

 private:
  void ArticleNotified() override;
  void ViewerContextMenu(const QPoint& global) override;
  void ViewerFocused() override;
  void ViewerThreadCommand(int command) override;

  void RegisterCommands();
  void RegisterArticleCommands();
  void RedrawOnce(bool keepPosition);
  void MarkReadAsShown();
  std::string StatusText(const struct ArticleItem& item);

  // Navigation.
  // Shows the list's article at index, viewing it when view; the article
  // list's caret follows.
  void ShowAt(std::int32_t index, bool view);
  void MoveBy(int step);
  bool HasNeighbour(int step) const;
  void NextUnread(bool view, bool skipThread);
  void NextUnreadInThread(bool view);
  void ToggleMarked(bool skipWhenMarked);
  void ThreadCommand(int command);
  void SetAllRead(bool read);
  // The article's attachments through the attachment saver.
  void SaveAttachments(bool launch, bool savedOnly);
  SetN Selection() const;
  ArticleList* List() const;
  bool IsZoomed() const;
  bool IsOnline() const;

  // Enabler rules.
  std::int32_t Index() const;
  bool IsValid() const;
  bool NamesGroup() const;
  bool GroupArticleValid() const;
  bool NeedsBody() const;
  bool HasNoBody() const;

  std::unique_ptr<ArticleView> articleView_;
  HeaderWin* headerWin_;
  ArticleViewer* articleViewer_;
  // The text shown: the article's own with the state text after it.
  std::unique_ptr<TextBuf> shownText_;
  std::string headerTitle_;
  bool redrawing_ = false;
  bool redrawAgain_ = false;
};
