/*
 * Measures the outbox and the chosen groups, then compacts those with space to give back. The
 * constructor feeds each store's figures to AddCandidate, which builds the totals and the
 * candidate list. Run takes its decision from the totals and then works through the list, so all
 * measuring has to come before it.
 */
#include "app/CompressInfo.h"

#include <algorithm>

#include "app/ByteSize.h"
#include "app/RunProgress.h"
#include "database/articles/ArticleList.h"
#include "database/groups/GroupFile.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "messages/OutBoxView.h"
#include "platform/FreeDiskSpace.h"

namespace {

constexpr int kCompactDialog = 20705;
constexpr char kCompactProgressFormat[] = "Compacting: %d%%";
constexpr char kCompactingFormat[] = "Compacting: %s";
constexpr char kOutBoxName[] = "Out Box";
constexpr char kNothingToCompact[] = "No databases need compacting.";
constexpr char kAskCompactFormat[] =
    "Compacting the databases will free %s of disk space (%s%lu percent of the total space "
    "used).\r\n\r\nCompact the databases?";
constexpr char kNoSpaceFormat[] =
    "There was not enough disk space available to compact all of the databases.  Vorel needed "
    "at least %s, but less than %s were available.";

// The stores' figures are unsigned on the disk; read as such, a store past
// 2 GB still sorts and sums right.
std::uint32_t Figure(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// Orders by the size of the copy, so that the first candidate that does not fit ends the run:
// those after it need at least as much.
bool CompareNeeded(const GroupInfo& a, const GroupInfo& b) { return a.needed < b.needed; }

}  // namespace

CompressInfo::CompressInfo(GroupFile& groupFile, const SetN* groups, OutBoxView* outbox)
    : groupFile_(groupFile), outbox_(outbox) {
  // One place more than the groups, for the outbox.
  candidates_.reserve(static_cast<std::size_t>(groupFile.GetCount()) + 1);
  if (outbox_ && outbox_->GetOutBox()) {
    const OutBoxStoreStats stats = outbox_->GetStoreStats();
    AddCandidate(kOutBox, stats.fileSize, stats.usedBytes, stats.neededBytes);
  }
  groupFile.ForEachInSet(
      [&](GroupRec& rec, std::int32_t i) {
        if (groups && !groups->Contains(static_cast<std::uint32_t>(i))) return true;
        const auto id = static_cast<std::uint32_t>(rec.Id());
        std::int32_t count = 0;
        // A group the article directory does not list has no store to measure and adds nothing to
        // the totals.
        if (!dir_.Find(id, count)) return true;
        std::int32_t fileSize = 0, used = 0, needed = 0;
        GetArticleStoreStats(id, fileSize, used, needed);
        AddCandidate(i, fileSize, used, needed);
        return true;
      },
      groups);
}

void CompressInfo::AddCandidate(std::int32_t group, std::int32_t fileSize, std::int32_t used,
                                std::int32_t needed) {
  const std::uint64_t size = Figure(fileSize);
  // The totals are raised before the test below, so Freeable and Percent cover full stores too,
  // not just the candidates.
  totalFileSize_ += size;
  totalNeeded_ += Figure(needed);
  // An empty file is left out first, which also avoids dividing by zero. The division cuts: 995
  // needed of 1000 gives 99 and is a candidate, 1000 of 1000 gives 100 and is not. The 64-bit
  // product cannot overflow.
  if (size == 0 || std::uint64_t{Figure(needed)} * 100 / size >= kThreshold) return;
  candidates_.push_back({group, Figure(used), Figure(needed)});
  candidatesUsed_ += Figure(used);
}

std::uint64_t CompressInfo::Freeable() const {
  // The totals are unsigned, so subtracting a larger need would wrap to a huge number; the floor
  // is returned instead.
  return totalFileSize_ >= totalNeeded_ ? totalFileSize_ - totalNeeded_ : kFreeableFloor;
}

std::uint64_t CompressInfo::Percent() const {
  // For example, 1000 bytes of files needing 750 give 250 * 100 / 1000 = 25.
  return totalFileSize_ == 0 ? 0 : Freeable() * 100 / totalFileSize_;
}

void CompressInfo::Run(bool interactive) {
  if (candidates_.empty()) {
    if (interactive) MessageBoxText(MB_OK | MB_ICONINFORMATION, 0, kAppCaption, kNothingToCompact);
    return;
  }
  if (!WorthCompacting(interactive)) return;
  CompactCandidates(interactive);
}

bool CompressInfo::WorthCompacting(bool interactive) const {
  const std::uint64_t percent = Percent();
  if (!interactive) {
    const int wanted = ParamTable::GetInt(kParamPurgingCompressPercent);
    // A negative setting counts as 0, which any percentage meets. Cast without the max, -1 would
    // become a huge number that none could reach.
    return percent >= static_cast<std::uint64_t>(std::max(wanted, 0));
  }
  // A share cut to 0 is shown as "less than 1 percent". The cast matches the %lu in the format.
  const std::string text =
      FormatString(kAskCompactFormat, FormatByteSize(Freeable()).c_str(),
                   percent == 0 ? "less than " : "",
                   static_cast<unsigned long>(std::max<std::uint64_t>(percent, 1)));
  return MessageBoxText(MB_YESNO | MB_ICONQUESTION, 0, kAppCaption, text) == IDYES;
}

void CompressInfo::CompactCandidates(bool interactive) {
  RunProgress window(kCompactDialog, kCompactProgressFormat);
  ProgressDlg& progress = window.Dlg();
  // Progress is measured in used bytes, the same figure the loop adds to done, so the total is
  // reached after the last candidate.
  progress.SetTotal(static_cast<std::int64_t>(candidatesUsed_));
  std::stable_sort(candidates_.begin(), candidates_.end(), CompareNeeded);

  bool outOfSpace = false;
  std::uint64_t need = 0, free = 0, done = 0;
  for (const GroupInfo& candidate : candidates_) {
    if (progress.Cancelled()) break;
    // Read anew for each candidate, since every compaction changes the free space.
    free = GetFreeDiskSpace(ParamTable::HomeDir());
    // need and free are declared outside the loop because the message at the end reports the
    // values that stopped it.
    need = std::uint64_t{candidate.needed} + kSpaceMargin;
    if (need > free) {
      outOfSpace = true;
      break;
    }
    progress.SetDlgItemString(ProgressDlg::kTextId,
                              FormatString(kCompactingFormat, NameOf(candidate).c_str()));
    CompactOne(candidate, progress);
    done += candidate.used;
    progress.SetDone(static_cast<std::int64_t>(done));
  }
  // Read before the window closes. A user who cancelled gets no message about disk space.
  const bool cancelled = progress.Cancelled();
  window.Close();
  if (interactive && !cancelled && outOfSpace) {
    MessageBoxText(MB_OK | MB_ICONEXCLAMATION, 0, kAppCaption,
                   FormatString(kNoSpaceFormat, FormatByteSize(need).c_str(),
                                FormatByteSize(free).c_str()));
  }
}

void CompressInfo::CompactOne(const GroupInfo& candidate, ProgressDlg& progress) {
  if (candidate.group == kOutBox) {
    if (outbox_) outbox_->Compact(&progress);
    return;
  }
  // The view lasts only for this call, so one group's list is held at a time. A list that cannot
  // be had is passed over quietly.
  ArticleListView view(groupFile_.GetArticleListDocId(candidate.group), true);
  if (view.List()) view.List()->Compact(&progress);
}

std::string CompressInfo::NameOf(const GroupInfo& candidate) {
  // The outbox has no entry in the group file, so its index must not reach GetName.
  if (candidate.group == kOutBox) return kOutBoxName;
  GroupRec rec;
  std::string name;
  groupFile_.GetName(candidate.group, rec, name);
  return name;
}
