/*
 * Walks from a widget up its parents to the first ArticlePaneLink; null gives null.
 */
#include "app/ArticlePaneLink.h"

#include <QWidget>

ArticlePaneLink* FindArticlePaneLink(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (auto* link = dynamic_cast<ArticlePaneLink*>(const_cast<QWidget*>(w))) return link;
  return nullptr;
}
