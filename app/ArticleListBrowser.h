#pragma once
// ArticleListBrowser: the list control of the article list pane; its thread
// keys (ThreadKeys.h) expand and collapse the caret's thread.
#include "toolkit/ListBrowser.h"

class ArticleListPane;

class ArticleListBrowser : public ListBrowser {
 public:
  ArticleListBrowser(ArticleListPane* pane, ListIterator* iterator, ListPainter* painter);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ArticleListPane* pane_;
};
