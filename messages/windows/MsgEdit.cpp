#include "messages/windows/MsgEdit.h"

#include <QMenu>
#include <QMouseEvent>

#include "foundation/ParamTable.h"
#include "toolkit/CommandAction.h"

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
  setFocus(Qt::MouseFocusReason);
  ShowPopupMenu(event->globalPosition().toPoint());
}

void MsgEdit::ShowPopupMenu(const QPoint& global) {
  QMenu menu(this);
  const struct {
    int id;
    const char* text;
  } items[] = {
      {CM_CUT, "Cu&t"},           {CM_COPY, "&Copy"},           {CM_PASTE, "&Paste"},
      {CM_DELETE, "&Delete"},     {0, nullptr},                 {CM_SELECT_ALL, "Select &All"},
      {0, nullptr},               {CM_FIND, "&Find..."},        {CM_FIND_NEXT, "Find &Next"},
      {0, nullptr},               {CM_ROT13, "Apply &ROT13"},   {CM_COPY_URL, "Copy &WWW URL"},
      {0, nullptr},               {CM_MSG_WORD_WRAP, "W&ord Wrap"},
      {CM_MSG_FIXED_FONT, "Fi&xed Pitch Font"},
  };
  for (const auto& item : items) {
    if (!item.text) {
      menu.addSeparator();
      continue;
    }
    auto* action = new CommandAction(item.id, item.text, &menu);
    action->SetOriginWindow(window());
    menu.addAction(action);
  }
  menu.exec(global);
}
