/*
 * Sets up the large text control for composing, with its appearance read from the settings, and
 * turns the right click into a pop-up menu. MsgWinClient calls AppearanceFromSettings again when
 * settings change, so a new and an open editor get the same look.
 */
#include "messages/windows/MsgEdit.h"

#include <QMenu>
#include <QMouseEvent>

#include "foundation/ParamTable.h"
#include "toolkit/MenuDescription.h"

MsgEdit::MsgEdit(QWidget* parent, bool wordWrap, bool fixedFont)
    : BigEdit(parent, false, wordWrap, AppearanceFromSettings(fixedFont)) {}

BigEdit::Appearance MsgEdit::AppearanceFromSettings(bool fixedFont) {
  Appearance a;
  a.wrapColumn = ParamTable::GetInt(kParamMessageLineLength);
  a.tabSpacing = ParamTable::GetInt(kParamArticleTabSpacing);
  a.font = ParamTable::GetArticleFont(fixedFont);
  a.normalColour = ParamTable::GetColor(kParamColorsArticleNormalColor);
  a.quotedColour = ParamTable::GetColor(kParamColorsArticleQuotedColor);
  a.quoteMarkers = ParamTable::GetString(kParamArticleQuotedTextMarkers);
  return a;
}

void MsgEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) {
    BigEdit::mousePressEvent(event);
    return;
  }
  // BigEdit does not see the right press, so the focus has to be set here.
  setFocus(Qt::MouseFocusReason);
  ShowPopupMenu(event->globalPosition().toPoint());
}

void MsgEdit::ShowPopupMenu(const QPoint& global) {
  QMenu menu(this);
  MenuDescription::FillContextMenu(&menu, kPopupMenuId, window());
  menu.exec(global);
}
