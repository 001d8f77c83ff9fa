#include "app/ArticleListBrowser.h"

#include <QKeyEvent>

#include "app/ArticleListPane.h"
#include "app/PaneCommands.h"
#include "toolkit/SafeCall.h"

ArticleListBrowser::ArticleListBrowser(ArticleListPane* pane, ListIterator* iterator,
                                       ListPainter* painter)
    : ListBrowser(pane, iterator, painter), pane_(pane) {}

int ArticleListBrowser::ThreadCommandOf(const QKeyEvent& event) {
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  const bool shift = event.modifiers() & Qt::ShiftModifier;
  if (keypad && event.key() == Qt::Key_Plus)
    return shift ? CM_EXPAND_ALL_THREADS : CM_EXPAND_THREAD;
  if (keypad && event.key() == Qt::Key_Minus)
    return shift ? CM_COLLAPSE_ALL_THREADS : CM_COLLAPSE_THREAD;
  // Typed on the main keyboard, where "+" may need Shift itself.
  if (event.text() == QLatin1String("+")) return CM_EXPAND_THREAD;
  if (event.text() == QLatin1String("-")) return CM_COLLAPSE_THREAD;
  return 0;
}

void ArticleListBrowser::keyPressEvent(QKeyEvent* event) {
  const int command = ThreadCommandOf(*event);
  if (command == 0) {
    ListBrowser::keyPressEvent(event);
    return;
  }
  event->accept();
  GuardedCall([&] { pane_->RunThreadCommand(command); });
}
