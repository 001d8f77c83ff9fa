/*
 * Splits a command's hint between two places: the tool bar is offered the tip part first, and the
 * status line shows the rest only if the bar declines.
 */
#include "toolkit/TTipStatusBar.h"

#include "platform/qt/AnsiText.h"
#include "toolkit/CommandHint.h"
#include "toolkit/TTipControlBar.h"

TTipStatusBar::TTipStatusBar(TTipControlBar* toolBar, QWidget* parent) : QStatusBar(parent), toolBar_(toolBar) {
  if (toolBar) toolBar->statusBar_ = this;
}

TTipStatusBar::~TTipStatusBar() {
  // A bar that points to another status bar by now keeps that pointer.
  if (toolBar_ && toolBar_->statusBar_ == this) toolBar_->statusBar_ = nullptr;
}

void TTipStatusBar::SetHintText(const std::optional<std::string>& hint) {
  if (!hint) {
    if (toolBar_) toolBar_->ShowTip(std::nullopt);
    clearMessage();
    return;
  }
  CommandHint parts = CommandHint::Split(*hint);
  if (toolBar_ && toolBar_->ShowTip(parts.tip)) return;
  showMessage(FromAnsi(parts.status));
}

std::string TTipStatusBar::HintLine() const { return ToAnsi(currentMessage()); }
