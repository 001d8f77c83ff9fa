/*
 * Fits the large text control to the article pane: it takes its look from the article settings,
 * can swap the text without losing the reader's place, and hands certain mouse, key and focus
 * events to the owner. Events it does not claim go on to BigEdit.
 */
#include "app/ArticleViewer.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/ThreadKeys.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "messages/windows/MsgEdit.h"
#include "toolkit/SafeCall.h"

ArticleViewer::ArticleViewer(QWidget* parent, ArticleViewerOwner& owner)
    : BigEdit(parent, true, ParamTable::GetInt(kParamArticleWordWrap) != 0,
              SettingsAppearance(ParamTable::GetInt(kParamArticleUseFixedFont) != 0)),
      owner_(owner),
      fixedFont_(ParamTable::GetInt(kParamArticleUseFixedFont) != 0 ? 1 : 0) {}

BigEdit::Appearance ArticleViewer::SettingsAppearance(bool fixedFont) {
  // The composition window's look, but a received article has no wrap column
  // of ours: it wraps at the window's edge.
  Appearance look = MsgEdit::AppearanceFromSettings(fixedFont);
  look.wrapColumn = 0;
  return look;
}

void ArticleViewer::ApplyAppearance() { SetAppearance(SettingsAppearance(FixedFont())); }

void ArticleViewer::SetFixedFont(bool on) {
  if (on == FixedFont()) return;
  fixedFont_ = on ? 1 : 0;
  ApplyAppearance();
}

void ArticleViewer::ShowText(TextBuf* text, bool keepPosition) {
  // With no new text there is no position to keep, so a null text takes the plain path.
  if (!keepPosition || !text) {
    SetText(text);
    return;
  }
  // The position is read before SetText replaces the text it refers to.
  const std::uint32_t anchor = OffsetOf(Anchor());
  const std::uint32_t caret = OffsetOf(Caret());
  const std::int32_t top = TopLine();
  SetText(text);
  // The new text must be laid out before the old top line can be scrolled to. The scroll comes
  // last, so that selecting cannot move the view afterwards.
  EnsureLayout();
  // Offsets past the new end mean the end.
  SelectRange(anchor, caret);
  ScrollTo(top);
}

void ArticleViewer::OnSettingsChanged(const SetN& changed) {
  // Word wrap is read in the constructor alone and so is not listed.
  static constexpr int kUsed[] = {kParamArticleTabSpacing,        kParamArticleVariableFont,
                                  kParamArticleFixedFont,         kParamArticleUseFixedFont,
                                  kParamColorsArticleNormalColor, kParamColorsArticleQuotedColor,
                                  kParamArticleQuotedTextMarkers};
  for (int id : kUsed) {
    if (changed.Contains(static_cast<std::uint32_t>(id))) {
      // Another window may have switched the font in use.
      fixedFont_ = ParamTable::GetInt(kParamArticleUseFixedFont) != 0 ? 1 : 0;
      ApplyAppearance();
      // One match is enough, since applying the appearance reads the settings afresh.
      return;
    }
  }
}

void ArticleViewer::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The press is not passed to BigEdit, so its own press handling does not run before the menu
    // opens.
    GuardedCall([&] { owner_.ViewerContextMenu(event->globalPosition().toPoint()); });
    return;
  }
  BigEdit::mousePressEvent(event);
}

void ArticleViewer::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    BigEdit::mouseDoubleClickEvent(event);
    return;
  }
  GuardedCall([&] { owner_.ViewArticle(true); });
}

void ArticleViewer::focusInEvent(QFocusEvent* event) {
  BigEdit::focusInEvent(event);
  GuardedCall([&] { owner_.ViewerFocused(); });
}

void ArticleViewer::keyPressEvent(QKeyEvent* event) {
  // Zero means the key is no thread command and belongs to the text control.
  if (const int command = ThreadCommandOfKey(*event)) {
    GuardedCall([&] { owner_.ViewerThreadCommand(command); });
    return;
  }
  BigEdit::keyPressEvent(event);
}
