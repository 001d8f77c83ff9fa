#pragma once
// ProgressDlg: the modeless window that shows how far a long local operation
// has come (purging, compacting, merging a group list, the first-run
// import).  Its bar can be divided into phases; while it is open the rest of
// the program takes no input, but every update lets waiting events through,
// so that it repaints and its Cancel button can be pressed; the operation
// polls Cancelled().  Minimised, it hides its parent and shows the
// percentage in its title.
//
// Users build it, Create it, work, Destroy it and delete it.
#include "database/store/ProgressMeter.h"
#include <QPointer>
#include <cstdint>
#include <string>

#include "toolkit/FDialog.h"

#include <QProgressBar>

class ProgressDlg : public FDialog, public ProgressMeter {
 public:
  static constexpr int kTextId = 101;
  static constexpr int kGaugeFrameId = 22;

  // The text format is the title while minimised, with "%d" for the
  // percentage ("%%" for a percent sign); empty: the title stays.
  ProgressDlg(QWidget* parent, int resId, const std::string& textFormat);

  // Creates and shows the window; until Destroy no other window takes input.
  bool Create();
  void Destroy(int result) override;

  // The next phase covers this percentage of what the bar has left.
  void BeginPhase(int percentOfRemainder) override;
  // A total of 0 or less (nothing to do) shows the phase as done.
  void SetProgress(std::int64_t done, std::int64_t total) override;
  void SetDone(std::int64_t done);
  void AddDone(std::int64_t amount) override;
  // Lets waiting events through, then shows the percentage.
  void SetPercent(int percent);
  int GetPercent() const { return percent_; }

  bool Cancelled() const override { return cancelled_; }
  void SetCancelled(bool cancelled) { cancelled_ = cancelled; }
  std::int64_t Total() const { return total_; }
  void SetTotal(std::int64_t total) { total_ = total; }
  std::int64_t Done() const { return done_; }

  QProgressBar* Gauge() const { return gauge_.data(); }

 protected:
  void SetupWindow() override;
  // Cancel only sets the flag; the operation ends the window.
  bool EvCommand(int id) override;
  // The close box does nothing.
  void EvClose() override {}
  void EvMinimized(bool minimized) override;

 private:
  std::string MinimizedTitle() const;
  // Shows the parent hidden while minimised, and no longer minimised.
  void RestoreParent();

  QPointer<QProgressBar> gauge_;
  int completed_ = 0;    // percent of the bar that finished phases cover
  int phaseShare_ = 100;  // percent the current phase covers; 100: no phase begun
  bool cancelled_ = false;
  std::int64_t done_ = 0;
  std::int64_t total_ = 1;
  int percent_ = 0;
  std::string caption_;
  std::string textFormat_;
  bool hidParent_ = false;
};
