/*
 * Keeps the menu id as a dynamic property on the child, so an unmarked or null child reads as 0.
 */
#include "toolkit/MergedMenu.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kMergedMenuProperty = "vorelMenu";
}  // namespace

void SetMergedMenuId(QWidget* child, int menuId) {
  if (child) child->setProperty(kMergedMenuProperty, menuId);
}

int MergedMenuIdOf(const QWidget* child) {
  return child ? child->property(kMergedMenuProperty).toInt() : 0;
}
