/*
 * Binds the pane to one article at a time and marks it read once its body is stored or known to be
 * unavailable. Show clears the mark's flag, MarkReadOnce sets it, and Update passes notifications
 * to the client.
 */
#include "app/ArticleView.h"

#include "database/articles/Article.h"
#include "foundation/ParamTable.h"

ArticleView::ArticleView(DocMgr& docMgr, ArticleViewClient& client)
    : View(docMgr, DocId::ForNoArticle()),
      client_(client),
      showAllHeaders_(ParamTable::GetInt(kParamArticleShowHeader) != 0 ? 1 : 0) {}

Article* ArticleView::GetArticle() const { return dynamic_cast<Article*>(GetDocument()); }

bool ArticleView::Show(const DocId& article) {
  const Article* shown = GetArticle();
  // An article no longer valid is rebound even under the same identity.
  if (shown && article.IsSame(GetDocId()) && shown->IsValid()) return false;
  readOnce_ = 0;
  Rebind(article);
  return true;
}

void ArticleView::MarkReadOnce() {
  Article* article = GetArticle();
  if (readOnce_ || !article) return;
  const std::uint16_t state = article->GetState();
  // The flag stays clear here, so a later call can still mark the article.
  if (state != kItemBodyStored && state != kItemUnavailable) return;
  // Set before marking: the mark's own notification comes back here.
  readOnce_ = 1;
  article->SetRead(true);
}

void ArticleView::Update(std::int16_t, std::int16_t, HintArg) { client_.ArticleNotified(); }
