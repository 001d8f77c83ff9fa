#pragma once
// ArticleListBrowser: the list control of the article list pane.  Keypad +
// and - expand and collapse the caret's thread (with Shift every thread),
// and so do the typed characters "+" and "-".
#include "toolkit/ListBrowser.h"

class ArticleListPane;

class ArticleListBrowser : public ListBrowser {
 public:
  ArticleListBrowser(ArticleListPane* pane, ListIterator* iterator, ListPainter* painter);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The thread command of the key, 0 for none.
  static int ThreadCommandOf(const QKeyEvent& event);

  ArticleListPane* pane_;
};
