/*
 * Runs the purge of article lists and the compaction that may follow it. PurgeGroups turns the
 * mode into a selection, where null means every group, and hands it to PurgeSelected and then, if
 * wanted, to RunCompaction. CompactDatabases enters RunCompaction directly with a null selection.
 * Exceptions stop at PurgeGroups and RunCompaction, so callers get no result and no error from
 * either.
 */
#include "app/PurgeCompact.h"

#include <memory>
#include <string>
#include <vector>

#include "app/CompressInfo.h"
#include "app/PendingTasks.h"
#include "app/RunProgress.h"
#include "database/articles/ArticleList.h"
#include "database/articles/ArticleListDir.h"
#include "database/groups/GroupFile.h"
#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/ScopeObjects.h"
#include "foundation/SetN.h"
#include "foundation/TextHelpers.h"
#include "messages/OutBoxView.h"
#include "toolkit/AppHooks.h"

namespace {

constexpr int kPurgeDialog = 20704;
constexpr char kPurgeProgressFormat[] = "Purging: %d%%";
constexpr char kPurgingFormat[] = "Purging: %s";
constexpr char kPurgeRefused[] =
    "Sorry!  Vorel cannot purge groups while online tasks are active.  Please wait until all "
    "online tasks have completed.";
constexpr char kCompactRefused[] =
    "Sorry!  Vorel cannot compact databases while online tasks are active.  Please wait until "
    "all online tasks have completed.";

}  // namespace

bool PurgeCompact::RefusedWhileOnline(const char* text) const {
  if (!tasks_ || !tasks_->Any()) return false;
  MessageBoxText(MB_OK | MB_ICONEXCLAMATION, 0, kAppCaption, text);
  return true;
}

void PurgeCompact::PurgeGroups(GroupFileView& groupFile, int mode, const SetN* groups,
                               bool compactAfter) {
  if (RefusedWhileOnline(kPurgeRefused)) return;
  // A set mode without a set names no group, never every group.
  const SetN none;
  // For example, kPurgeGroupSet with a null set selects the empty set, while kPurgeAllGroups
  // ignores groups and selects null.
  const SetN* selection = mode == kPurgeAllGroups ? nullptr : groups ? groups : &none;
  bool completed = false;
  try {
    completed = PurgeSelected(groupFile.File(), selection);
  } catch (...) {
    ReportCurrentException();
    // Leaving here keeps a failed purge from going on to the compaction.
    return;
  }
  if (completed && compactAfter && ParamTable::GetInt(kParamPurgingCompressOnPurge) != 0) {
    // RunCompaction checks for online tasks again, since some may have begun during the purge.
    RunCompaction(groupFile, selection, false);
  }
}

// Works in two passes: the first collects the groups that have an article list and adds up their
// articles, the second purges them. The total must be known before the first purge, because the
// progress is measured against it.
bool PurgeCompact::PurgeSelected(GroupFile& file, const SetN* groups) {
  RunProgress window(kPurgeDialog, kPurgeProgressFormat);
  ProgressDlg& progress = window.Dlg();
  // The counting pass does not look at Cancelled, so the button is enabled only once the purge
  // loop can answer it.
  window.EnableCancel(false);
  std::vector<std::int32_t> listed;
  std::int64_t total = 0;
  {
    HourGlass wait;
    const ArticleListDir dir;
    file.ForEachInSet(
        [&](GroupRec& rec, std::int32_t i) {
          if (groups && !groups->Contains(static_cast<std::uint32_t>(i))) return true;
          std::int32_t count = 0;
          // A group without an entry in the directory is left out of both the list and the total.
          // Two lists of 300 and 200 articles give a total of 500.
          if (dir.Find(static_cast<std::uint32_t>(rec.Id()), count)) {
            listed.push_back(i);
            total += count;
          }
          return true;
        },
        groups);
  }
  window.EnableCancel(true);
  progress.SetTotal(total);

  for (std::int32_t i : listed) {
    if (progress.Cancelled()) break;
    GroupRec rec;
    std::string name;
    file.GetName(i, rec, name);
    progress.SetDlgItemString(ProgressDlg::kTextId, FormatString(kPurgingFormat, name.c_str()));
    // The view lives for one turn of the loop, so each list is let go before the next is opened.
    ArticleListView view(file.GetArticleListDocId(i), true);
    if (view.List()) view.List()->Purge(&progress);
  }
  // A cancel during the last group also gives false, and PurgeGroups then skips the compaction.
  return !progress.Cancelled();
}

void PurgeCompact::CompactDatabases(GroupFileView& groupFile, bool interactive) {
  RunCompaction(groupFile, nullptr, interactive);
}

void PurgeCompact::RunCompaction(GroupFileView& groupFile, const SetN* groups, bool interactive) {
  if (RefusedWhileOnline(kCompactRefused)) return;
  try {
    // Declared before info, which is given its address, so that the outbox view is destroyed after
    // it.
    OutBoxView outbox;
    std::unique_ptr<CompressInfo> info;
    {
      HourGlass wait;
      info = std::make_unique<CompressInfo>(groupFile.File(), groups, &outbox);
    }
    // Run stands outside the block above, so the hourglass is gone by the time it starts.
    info->Run(interactive);
  } catch (...) {
    ReportCurrentException();
  }
}
