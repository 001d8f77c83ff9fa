#pragma once
// The main window's status bar: a command's hint shows its first line here,
// unless the tool bar takes the hint for its tip.
#include <QStatusBar>
#include <QPointer>
#include <optional>
#include <string>

class TTipControlBar;

class TTipStatusBar : public QStatusBar {
 public:
  TTipStatusBar(TTipControlBar* toolBar, QWidget* parent = nullptr);
  ~TTipStatusBar() override;

  // A command's whole hint (Windows-1252), or none to clear the line.
  void SetHintText(const std::optional<std::string>& hint);
  std::string HintLine() const;

 private:
  friend class TTipControlBar;
  QPointer<TTipControlBar> toolBar_;
};
