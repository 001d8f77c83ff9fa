#pragma once
// An MDI child names the menu resource that the frame merges into its menu
// bar while the child is active.  The child stays free of the frame: it
// only marks itself, and the frame reads the mark when the child becomes
// active.
class QWidget;

// 0 takes the mark away: the frame shows its own menus for the child.
void SetMergedMenuId(QWidget* child, int menuId);
// The child's menu resource id, 0 when it names none.
int MergedMenuIdOf(const QWidget* child);
