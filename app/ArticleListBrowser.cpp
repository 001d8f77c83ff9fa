/*
 * Turns thread keys into pane commands. A key that maps to command 0 goes to the base list
 * control; any other is accepted here and run by the pane.
 */
#include "app/ArticleListBrowser.h"

#include <QKeyEvent>

#include "app/ArticleListPane.h"
#include "app/ThreadKeys.h"
#include "toolkit/SafeCall.h"

ArticleListBrowser::ArticleListBrowser(ArticleListPane* pane, ListIterator* iterator,
                                       ListPainter* painter)
    : ListBrowser(pane, iterator, painter), pane_(pane) {}

void ArticleListBrowser::keyPressEvent(QKeyEvent* event) {
  const int command = ThreadCommandOfKey(*event);
  if (command == 0) {
    ListBrowser::keyPressEvent(event);
    return;
  }
  event->accept();
  GuardedCall([&] { pane_->RunThreadCommand(command); });
}
