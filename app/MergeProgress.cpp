/*
 * Forwards the progress calls of a group merge to the dialog of a RunProgress that lives as long
 * as this object.
 */
#include "app/MergeProgress.h"

#include "app/RunProgress.h"

MergeProgress::MergeProgress() : run_(std::make_unique<RunProgress>(kResId, "Updating groups: %d%%")) {}

// Defined here because unique_ptr needs the complete RunProgress to delete it, and the header only
// declares that class.
MergeProgress::~MergeProgress() = default;

void MergeProgress::BeginPhase(int percentOfRemainder) { run_->Dlg().BeginPhase(percentOfRemainder); }

void MergeProgress::SetProgress(std::int64_t done, std::int64_t total) { run_->Dlg().SetProgress(done, total); }

void MergeProgress::AddDone(std::int64_t amount) { run_->Dlg().AddDone(amount); }

bool MergeProgress::Cancelled() const { return run_->Dlg().Cancelled(); }
