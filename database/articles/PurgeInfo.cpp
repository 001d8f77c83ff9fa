/*
 * Decides for each article whether it stays, loses its body or is purged, and then applies the
 * decisions to the group's file. PurgeArticles gathers an article's state from the file's sets,
 * asks Decide, and compacts the surviving records in memory. The index is rewritten once at the
 * end, and only when something changed.
 */
#include "database/articles/PurgeInfo.h"

#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/docview/ChangeList.h"
#include "database/store/ProgressMeter.h"
#include "platform/SystemClock.h"

PurgeAction PurgeInfo::Decide(const ArticleRec& rec, const PurgeSubject& s) const {
  // An article whose body is on its way is as good as kept: purging it would
  // leave the retrieval writing into a freed record.
  if (s.kept || s.pending) return PurgeAction::kKeep;
  const std::uint16_t body = rec.GetBodyState();
  // Ignored articles without a stored body go whatever the rules say, except the last of a thread,
  // which falls through to them.
  if (s.watch == TriSet::kIgnored && !rec.IsLastInThread() && body != kBodyStored) {
    return PurgeAction::kPurge;
  }
  const std::int64_t date = rec.date;
  if (body == kBodyStored) {
    const PurgeRule& rule = s.unread ? rules_.unreadBody : rules_.readBody;
    switch (rule.mode) {
      case 0:
        // An article dated exactly at the threshold stays.
        return date < Threshold(rule.days) ? PurgeAction::kPurge : PurgeAction::kKeep;
      case 1:
        return PurgeAction::kPurge;
      case 2:
        return rec.IsSavedNoteOnly() ? PurgeAction::kKeep : PurgeAction::kDeleteBody;
      default:
        return PurgeAction::kKeep;
    }
  }
  const PurgeRule& rule = s.unread ? rules_.unreadNoBody : rules_.readNoBody;
  bool purge = false;
  switch (rule.mode) {
    case 0:
      purge = (rec.flags & kArtUnlisted) || body == kBodyUnavailable;
      break;
    case 1:
      purge = date < Threshold(rule.days);
      break;
    case 2:
      purge = true;
      break;
    default:
      break;
  }
  // A header-only article that the user wants the body of stays.
  if (purge && body == kBodyHeaderOnly && (s.watch == TriSet::kWatched || s.marked)) {
    purge = false;
  }
  return purge ? PurgeAction::kPurge : PurgeAction::kKeep;
}

PurgeSubject PurgeSubjectOf(const ArticleFile& file, const SetN* pending, std::uint32_t i) {
  PurgeSubject s;
  s.watch = file.WatchSets().Get(i);
  // An ignored article counts as read, so the rules for read articles apply to it.
  s.unread = file.UnreadSet().Contains(i) && s.watch != TriSet::kIgnored;
  s.kept = file.KeptSet().Contains(i);
  s.marked = file.MarkedSet().Contains(i) || file.DecodeSet().Contains(i);
  s.pending = pending && pending->Contains(i);
  return s;
}

bool PurgeArticles(ArticleFile& file, const SetN* pending, ProgressMeter* progress,
                   ArticleFileOwner* owner) {
  const std::int32_t n = file.GetCount();
  if (n == 0) return false;
  // The clock is read once, so all articles are measured against the same moment.
  const PurgeInfo rule(file.GetGroupProps(true).GetPurgeRules(), SystemClock::UtcSeconds());
  std::vector<ArticleRec> records(static_cast<std::size_t>(n) + 1);
  if (!file.ReadAllRecords(records.data())) return false;
  ChangeList changes(static_cast<std::uint32_t>(n));

  std::int32_t kept = 0;  // records[1 ... kept] hold the articles that stay
  std::int32_t purged = 0;
  bool bodyChanged = false;
  for (std::int32_t k = 0; k < n; ++k) {
    ArticleRec& rec = records[static_cast<std::size_t>(k) + 1];
    const PurgeAction action =
        rule.Decide(rec, PurgeSubjectOf(file, pending, static_cast<std::uint32_t>(k)));
    if (action == PurgeAction::kPurge) {
      // Freed only once the index that no longer names it is committed.
      file.FreeRecordAfterCommit(rec.head);
      ++purged;
      // The thread's boundary flags move to a neighbour. If the next article is purged too, it
      // hands the first flag on in its turn; the last flag goes back to the latest kept article.
      if (rec.IsFirstInThread() && k + 1 < n) records[static_cast<std::size_t>(k) + 2].threadBits |= kThreadFirst;
      if (rec.IsLastInThread() && kept > 0) records[static_cast<std::size_t>(kept)].threadBits |= kThreadLast;
    } else {
      if (action == PurgeAction::kDeleteBody && file.DeleteBodyOfRecord(rec, k)) bodyChanged = true;
      ++kept;
      // `kept` is at most k + 1, so the copy never overwrites a record not yet read.
      records[static_cast<std::size_t>(kept)] = rec;
      // Maps old index to new, both from 0: with two purged before it, index 5 becomes 3.
      changes.Set(k, kept - 1);
    }
    if (progress) progress->AddDone(1);
  }

  if (purged > 0) {
    file.RewriteIndex(records.data(), n, purged, changes);
    return true;
  }
  // No article moved, so the result stays false and the views need only a repaint.
  if (bodyChanged) {
    file.FlushStore();
    file.RewriteIndexFull(records.data(), n + 1);
    if (owner) owner->NotifyArticleViews(HINT_REPAINT, 0, 0);
  }
  return false;
}
