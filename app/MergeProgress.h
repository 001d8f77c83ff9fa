#pragma once
// The progress window of a received group list being merged into the group
// database, as the header tasks' installable progress maker builds it.
#include <memory>

#include "database/store/ProgressMeter.h"

class MergeProgress : public ProgressMeter {
 public:
  static constexpr int kResId = 20697;

  MergeProgress();
  ~MergeProgress() override;

  void BeginPhase(int percentOfRemainder) override;
  void SetProgress(std::int64_t done, std::int64_t total) override;
  void AddDone(std::int64_t amount) override;
  bool Cancelled() const override;

  static std::unique_ptr<ProgressMeter> Make() { return std::make_unique<MergeProgress>(); }

 private:
  std::unique_ptr<class RunProgress> run_;
};
