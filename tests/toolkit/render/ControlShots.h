#pragma once
// The control pictures of the render program: each file of this folder adds
// its shots with a static ControlShots::Add, and the program draws each into
// <dir>/<name>.png, so that the controls' look can be reviewed by eye.
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

struct ControlShot {
  const char* name;
  QSize size;
  // Makes the control in the state to be shown.
  std::function<std::unique_ptr<QWidget>()> make;
  // Runs once the window is shown (drags, selections, tips); may be empty.
  std::function<void(QWidget&)> act;
};

class ControlShots {
 public:
  static std::vector<ControlShot>& All() {
    static std::vector<ControlShot> shots;
    return shots;
  }
  // Use at namespace scope: `static const bool added = ControlShots::Add({...});`
  static bool Add(ControlShot shot) {
    All().push_back(std::move(shot));
    return true;
  }
};
