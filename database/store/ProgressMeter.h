#pragma once
// ProgressMeter: what a long database operation (a group-list merge, a purge,
// a compaction) tells the progress window and asks of it.  The toolkit's
// progress window implements it; a null meter means no window.
#include <cstdint>

class ProgressMeter {
 public:
  virtual ~ProgressMeter() = default;

  // The next phase covers this percentage of what the bar has left.
  virtual void BeginPhase(int percentOfRemainder) = 0;
  // How far the current phase has come.
  virtual void SetProgress(std::int64_t done, std::int64_t total) = 0;
  virtual void AddDone(std::int64_t amount) = 0;
  // The user pressed Cancel.
  virtual bool Cancelled() const = 0;
};
