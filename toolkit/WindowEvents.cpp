#include "toolkit/WindowEvents.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

void BroadcastToChildren(QWidget* window, QEvent* event) {
  if (!window) return;
  // A handler may delete windows: walk a guarded copy of the child list.
  QList<QPointer<QWidget>> children;
  for (QObject* child : window->children())
    if (child->isWidgetType()) children.append(static_cast<QWidget*>(child));
  for (const QPointer<QWidget>& child : children) {
    if (!child) continue;
    QCoreApplication::sendEvent(child, event);
    if (child) BroadcastToChildren(child, event);
  }
}
