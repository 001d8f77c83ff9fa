#pragma once
// ArticleView: the article pane's view on the Article document it shows.
// It remembers whether the shown article was marked read already, so that
// an article is marked read at most once while it stays shown.
#include <cstdint>

#include "database/docview/View.h"

class Article;

// Told of every notification of the shown article.
class ArticleViewClient {
 public:
  virtual ~ArticleViewClient() = default;
  virtual void ArticleNotified() = 0;
};

class ArticleView : public View {
 public:
  // Shows the empty article at first.
  ArticleView(DocMgr& docMgr, ArticleViewClient& client);

  // Null when the shown identity names no article document.
  Article* GetArticle() const;
  // Rebinds to the article; false when it is the one shown already (and
  // still in its list), so that nothing changed.
  bool Show(const DocId& article);
  void MarkReadOnce();

  bool ShowAllHeaders() const { return showAllHeaders_ != 0; }
  void SetShowAllHeaders(bool on) { showAllHeaders_ = on ? 1 : 0; }
  bool ReadOnce() const { return readOnce_ != 0; }

  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

 private:
  ArticleViewClient& client_;
  std::uint16_t showAllHeaders_;
  std::uint16_t readOnce_ = 0;
};
