/*
 * Climbs from a widget through its parents and cross-casts each one, because PaneHost itself is no
 * QWidget.
 */
#include "app/PaneHost.h"

#include <QWidget>

PaneHost* FindPaneHost(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* host = dynamic_cast<PaneHost*>(const_cast<QWidget*>(w))) return host;
  return nullptr;
}
