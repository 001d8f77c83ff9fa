#pragma once
// The user's part of a whole run of the program: steps taken in order, each
// once what it waits for is on the screen, checked every few milliseconds
// from inside whatever event loop runs (the program's own, a modal
// dialog's).  A step that waits too long fails the test and ends the run;
// a forbidden sight fails it at once and ends the run too.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class UserScript : public QObject {
 public:
  // What RunProgram gives when the script gave up on a step.
  static constexpr int kGaveUp = 99;

  explicit UserScript(int stepWaitMs = 30000);

  UserScript& Then(std::string what, std::function<bool()> ready, std::function<void()> act);
  // Fails the test should this ever hold; `undo` gets it off the screen.
  UserScript& Never(std::string what, std::function<bool()> seen, std::function<void()> undo);
  // Starts checking (the program's event loop is entered afterwards).
  void Start();

  bool Finished() const { return steps_.empty(); }
  // The steps not taken, for the failure message.
  std::string Pending() const;

 private:
  struct Step {
    std::string what;
    std::function<bool()> ready;
    std::function<void()> act;
  };
  void Tick();
  void GiveUp();

  std::deque<Step> steps_;
  std::vector<Step> forbidden_;
  QTimer timer_;
  int stepWaitMs_;
  QElapsedTimer sinceStep_;
  std::string current_;  // the step being taken
  bool acting_ = false;
};
