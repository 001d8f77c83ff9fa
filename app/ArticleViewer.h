#pragma once
// ArticleViewer: the article pane's body, a read-only large text control
// showing the article with its state text.  Its appearance follows the
// article settings; double-click, the context menu, focus and the thread
// keys go to its owner.
#include <cstdint>

#include "app/PaneCommands.h"
#include "toolkit/BigEdit.h"

class SetN;

// What the viewer asks of the pane that holds it.
class ArticleViewerOwner {
 public:
  virtual ~ArticleViewerOwner() = default;
  virtual void ViewArticle(bool explicitRequest) = 0;
  // The right button went down at the global point.
  virtual void ViewerContextMenu(const QPoint& global) = 0;
  virtual void ViewerFocused() = 0;
  // One of the thread commands (expand or collapse the thread, or all).
  virtual void ViewerThreadCommand(int command) = 0;
};

class ArticleViewer : public BigEdit {
 public:
  // The owner is not owned and outlives the viewer.
  ArticleViewer(QWidget* parent, ArticleViewerOwner& owner);

  // The appearance of the settings as they are now.
  static Appearance SettingsAppearance(bool fixedFont);
  void ApplyAppearance();
  bool FixedFont() const { return fixedFont_ != 0; }
  void SetFixedFont(bool on);

  // Shows the text; keepPosition holds the caret, the selection and the top
  // line on the same offsets (as far as the new text reaches) instead of
  // starting at the top.
  void ShowText(TextBuf* text, bool keepPosition);

  // The settings written by a flush: the appearance follows those it uses.
  void OnSettingsChanged(const SetN& changed);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ArticleViewerOwner& owner_;
  std::uint16_t fixedFont_;
};
