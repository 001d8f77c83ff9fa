#pragma once
// MsgEdit: the message text of a composition window, the program's large
// text control in editing mode.  A right click focuses it and opens its
// pop-up menu.
#include "toolkit/BigEdit.h"

// The window's own commands.
inline constexpr int CM_MSG_WORD_WRAP = 4315;
inline constexpr int CM_MSG_FIXED_FONT = 4316;

class MsgEdit : public BigEdit {
  // The editor's pop-up menu (resources/menus).
  static constexpr int kPopupMenuId = 20706;

 public:
  MsgEdit(QWidget* parent, bool wordWrap, bool fixedFont);
  // The text settings: wrap column, tabs, quote markers, colours and the
  // article font (fixed or variable).
  static Appearance AppearanceFromSettings(bool fixedFont);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void ShowPopupMenu(const QPoint& global);
};
