/*
 * Plans a fetch of new headers and afterwards merges what arrived into the group's stored
 * articles. The buffer made by CreateNewArticlesBuf comes back to MergeNewArticles, which runs
 * ExpireStored and then either KeepUnchanged or RebuildGroup with CommitRebuilt. These steps share
 * one Work, whose record array counts from 1, received records first and kept stored ones behind
 * them. Since threading moves the records, the unread, marked, decode, watch, kept and pending
 * states travel as working bits in threadBits and become sets again at the end.
 */
#include "database/articles/ArticleMerge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/articles/ArticleHashes.h"
#include "database/docview/ChangeList.h"
#include "database/articles/NewArticlesBufX.h"
#include "database/articles/PurgeInfo.h"
#include "database/articles/Threading.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/SystemClock.h"

namespace {

constexpr std::uint32_t kModArticleMerge = 11;
constexpr char kTooManyArticles[] = "There are too many articles to retrieve.";

// The thread bits that describe the thread, as opposed to the merge's
// working bits.
constexpr std::uint16_t kThreadShape = kThreadFirst | kThreadLast | kThreadDepthMask;

std::uint16_t WatchOf(const ArticleRec& rec) {
  return static_cast<std::uint16_t>((rec.threadBits & kWorkWatchMask) >> kWorkWatchShift);
}

// The fourth field of a summary line.
const char* ReferenceField(const char* summary) {
  // The result points into the summary and runs to its end, not to the next tab, so it is valid
  // only as long as that text. A line with fewer than three tabs gives an empty string, never
  // null.
  const char* p = summary;
  for (int tabs = 0; tabs < 3; ++tabs) {
    p = std::strchr(p, '\t');
    if (!p) return "";
    ++p;
  }
  return p;
}

// The older references of a summary line's reference field, nearest first:
// "# nn h1 h2 ..." in lower-case hex, or (written by older versions) the
// References text itself.
void OlderReferences(const char* field, std::vector<std::int32_t>& hashes) {
  // The count is decimal and the hashes are hexadecimal: "# 2 1a ff" adds 26 and 255. The loop
  // ends at the stated count, at kMaxReferences, or when no further number can be read, whichever
  // comes first.
  if (*field == '#') {
    char* p = const_cast<char*>(field) + 1;
    const unsigned long count = std::strtoul(p, &p, 10);
    for (unsigned long k = 0; k < count && k < kMaxReferences; ++k) {
      char* end = nullptr;
      const unsigned long h = std::strtoul(p, &end, 16);
      if (end == p) break;
      hashes.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(h)));
      p = end;
    }
    return;
  }
  std::vector<std::int32_t> all;
  ParseReferences(field, nullptr, &all);
  // The first parsed hash is left out because Near already supplies the nearest reference from the
  // record. The size test also keeps begin() + 1 valid for an empty list.
  if (all.size() > 1) hashes.insert(hashes.end(), all.begin() + 1, all.end());
}

// References of the merge's positions: new records from the intake's hash
// arrays, stored ones from their record and summary line.
class MergeReferences : public ReferenceSource {
 public:
  MergeReferences(ArticleFile& file, NewArticlesBufX& intake, const ArticleRec* recs,
                  std::int32_t newCount)
      : file_(file), intake_(intake), recs_(recs), newCount_(newCount) {}

  void Near(std::int32_t p, std::vector<std::int32_t>& hashes) override {
    // Positions up to newCount_ are received records, so this test holds only while the records
    // are still in merge order. A received record hands over its whole hash array here, which is
    // why Older has nothing to add for it.
    if (p <= newCount_) {
      std::uint16_t count = 0;
      const std::int32_t* h = intake_.ReferenceHashes(p, count);
      if (h) hashes.assign(h, h + count);
      return;
    }
    const ArticleRec& rec = recs_[p];
    if (rec.referenceHash != 0) hashes.push_back(rec.referenceHash);
  }

  void Older(std::int32_t p, std::vector<std::int32_t>& hashes) override {
    if (p <= newCount_) return;
    const ArticleRec& rec = recs_[p];
    // The flag spares reading the summary from the file for articles with at most one reference.
    if (!(rec.flags & kArtManyRefs)) return;
    PtrA<char> summary = file_.ReadSummaryText(rec);
    if (summary.Get()) OlderReferences(ReferenceField(summary.Get()), hashes);
  }

 private:
  ArticleFile& file_;
  NewArticlesBufX& intake_;
  const ArticleRec* recs_;
  std::int32_t newCount_;
};

// An older-layout record takes the current layout, its identity hashes
// computed from its summary line.
void ConvertRecord(ArticleFile& file, ArticleRec& rec) {
  // The body state is read before the layout bits change and set again afterwards, so that it
  // survives the conversion.
  const std::uint16_t body = rec.GetBodyState();
  rec.flags = static_cast<std::uint16_t>((rec.flags & ~kArtLayoutMask) | kArtLayoutCurrent);
  rec.SetBodyState(body);
  PtrA<char> summary = file.ReadSummaryText(rec);
  const char* text = summary.Get() ? summary.Get() : "";
  const char* tab1 = std::strchr(text, '\t');
  const char* tab2 = tab1 ? std::strchr(tab1 + 1, '\t') : nullptr;
  const char* tab3 = tab2 ? std::strchr(tab2 + 1, '\t') : nullptr;
  // With a summary of "Hi", "Bob", "<1@x>" and references between tabs, the subject hash is taken
  // from "Hi" and the message id hash from "<1@x>". If the second tab is missing, the message id
  // hash is 0.
  rec.subjectHash = HashSubject(std::string(text, tab1 ? tab1 : text + std::strlen(text)));
  rec.messageIdHash = tab2 ? HashMessageId(std::string(tab2 + 1, tab3 ? tab3 : tab2 + 1 + std::strlen(tab2 + 1))) : 0;
  const char* refs = ReferenceField(text);
  // The "#" form holds hashes and not References text, so it must not be parsed as such; the
  // record then keeps the reference hash it has.
  if (*refs != '#') rec.SetReferences(refs);
}

}  // namespace

std::unique_ptr<NewArticlesBuf> ArticleMerge::CreateNewArticlesBuf(std::uint16_t mode,
                                                                   std::int32_t serverFirst,
                                                                   std::int32_t serverLast,
                                                                   std::int32_t highWater,
                                                                   const MergeOptions& options) {
  file_.OpenFiles();
  const GroupProps props = file_.GetGroupProps(true);
  // A server that reports no articles (or nonsense) is asked for none.
  const bool valid = serverFirst > 0 && serverFirst <= serverLast;
  // The range is computed in 64 bits because serverLast + 1 would overflow when serverLast is the
  // largest 32-bit value.
  std::int64_t first = std::int64_t{serverLast} + 1;
  if (!valid) {
    first = std::max<std::int64_t>(std::int64_t{highWater} + 1, 1);
  } else if (mode == kHeadersCatchUp) {
    first = std::int64_t{serverLast} + 1;
  } else if (mode == kHeadersAll) {
    first = serverFirst;
  } else {
    // For a server range of 100 to 500 and a high-water number of 450, the range starts at 451. If
    // the server's last number is below the high-water number, that number cannot bound the range,
    // and it starts at serverFirst again.
    first = serverLast >= highWater ? std::max<std::int64_t>(serverFirst, std::int64_t{highWater} + 1)
                                    : std::int64_t{serverFirst};
    bool limited = false;
    std::uint16_t limit = 0;
    if (mode == kHeadersSample) {
      limited = true;
      limit = props.GetSampleSize();
    } else {
      props.GetHeaderLimit(limited, limit);
    }
    if (limited && limit <= serverLast) {
      // The limit keeps the newest numbers and can only move the start up. In the example above, a
      // limit of 20 gives max(451, 481) = 481, which is 20 articles; a limit of 0 gives 501 and so
      // none.
      first = std::max<std::int64_t>(first, std::int64_t{serverLast} - limit + 1);
    }
  }
  const std::int64_t count =
      valid && mode != kHeadersCatchUp && first <= serverLast ? std::int64_t{serverLast} - first + 1 : 0;

  const PurgeRules rules = props.GetPurgeRules();
  // The number list is requested only if there are stored articles to check and at least one of
  // the two rules for articles without a body has mode 0, the mode ExpireStored requires before it
  // purges an unavailable article.
  const bool numberList = options.purgeByNumber &&
                          file_.GetCount() > 0 &&
                          (rules.unreadNoBody.mode == 0 || rules.readNoBody.mode == 0);
  // The extra one is slot 0 of the record array, which holds no article.
  const std::int64_t total =
      std::max<std::int64_t>(std::int64_t{file_.GetCount()} + 1, 1) + count;
  if (total > kMaxGroupArticles) {
    throw XError(XERR_CODE(kErrCatApp, kModArticleMerge), -1, kTooManyArticles);
  }
  // This follows the size check, so a refused request leaves the high-water number as it was.
  if (valid && mode == kHeadersCatchUp && owner_) owner_->SetGroupHighWater(serverLast);

  auto buffer = std::make_unique<NewArticlesBuf>(
      serverFirst, static_cast<std::int32_t>(std::min<std::int64_t>(first, 0x7FFFFFFF)),
      static_cast<std::int32_t>(count), static_cast<std::uint32_t>(total), *file_.Store(),
      numberList);
  const std::int32_t n = file_.GetCount();
  if (n > 0 && count > 0) {
    std::vector<ArticleRec> stored(static_cast<std::size_t>(n) + 1);
    // Slot 0 is skipped when the records are handed over. A failed read is not an error here; the
    // buffer is returned without the stored records registered.
    if (file_.ReadAllRecords(stored.data())) buffer->X().RegisterStored(stored.data() + 1, n);
  }
  return buffer;
}

// What one merge works on: the received and the kept stored records, and
// where each stored one was before.
struct ArticleMerge::Work {
  Work(NewArticlesBuf& buffer, const MergeOptions& options, const GroupProps& groupProps)
      : intake(buffer.X()),
        serverFirst(buffer.ServerFirst()),
        options(options),
        props(groupProps),
        rules(groupProps.GetPurgeRules()) {}

  NewArticlesBufX& intake;
  std::int32_t serverFirst;
  // Held by reference, so the caller's options must outlive the Work.
  const MergeOptions& options;
  GroupProps props;
  PurgeRules rules;
  std::int32_t added = 0;    // m: the received records that are added
  std::int32_t kept = 0;     // stored articles that stay
  std::int32_t purged = 0;
  bool bodyChanged = false;
  bool listedChanged = false;  // some stored article's listed state changed
  // Positions 1 ... added: the received records; the kept stored ones follow.
  // The intake's own array, which has room for the whole group; `spare`
  // only for a buffer made too small for it.
  ArticleRec* recs = nullptr;
  std::vector<ArticleRec> spare;
  std::vector<std::int32_t> oldIndex;  // per position: index before the merge, -1 new
};

bool ArticleMerge::MergeNewArticles(NewArticlesBuf& buffer, ChangeList& changes, SetN& retrieve,
                                    const MergeOptions& options) {
  file_.SetDirty();
  file_.OpenFiles();
  Work work(buffer, options, file_.GetGroupProps(true));
  // Incomplete records have to go before the count is taken, since added fixes where the stored
  // records begin.
  work.intake.DropIncomplete();
  work.added = options.add ? work.intake.Count() : 0;
  const std::int32_t n = file_.GetCount();
  // Three received and five stored records need nine slots, 0 to 8. The room is for the case that
  // nothing is purged.
  const std::size_t room = static_cast<std::size_t>(work.added) + static_cast<std::size_t>(n) + 1;
  BigArray<ArticleRec>& received = work.intake.Records();
  if (received.Count() >= room) {
    work.recs = received.Data();
  } else {
    // The copy takes slot 0 along, so positions mean the same in both arrays. With adding switched
    // off it copies slot 0 alone, and the stored records start at position 1.
    work.spare.assign(received.Data(), received.Data() + work.added + 1);
    work.spare.resize(room);
    work.recs = work.spare.data();
  }
  work.oldIndex.assign(room, -1);

  ExpireStored(work);
  work.intake.FreeTextPool();
  file_.FlushStore();

  if (work.purged == 0 && work.added == 0) {
    KeepUnchanged(work, retrieve);
  } else {
    RebuildGroup(work, changes, retrieve);
  }

  // The indexes in retrieve refer to the order after the merge, so they may enter the marked set
  // only once the rebuilt sets are in place.
  if (!retrieve.IsEmpty()) {
    ArticleFile::MergeSets sets = file_.GetMergeSets();
    sets.marked.Change(retrieve, true);
    file_.ReplaceSets(sets);
  }
  file_.RecountUnread();
  // Records that were not added leave their numbers to be fetched again.
  if (options.add && work.intake.HighestNumber() != 0 && owner_) {
    owner_->SetGroupHighWater(work.intake.HighestNumber());
  }
  return work.purged > 0 || work.added > 0;
}

void ArticleMerge::ExpireStored(Work& work) {
  const std::int32_t n = file_.GetCount();
  // Read behind the received records; each kept one then moves down, never
  // over a record still to be looked at.
  ArticleRec* stored = work.recs + work.added + 1;
  if (n > 0 && !file_.ReadArticleRecords(stored)) {
    throw XError(XERR_CODE(kErrCatApp, kModArticleMerge), -1,
                 FormatString("Unable to read database file %s (%s).",
                              ArticleFile::MakeFileName(file_.GroupId(), "IDX").c_str(),
                              LastDosErrorText().c_str()));
  }
  const PurgeInfo rule(work.rules, SystemClock::UtcSeconds());
  const bool purgeOnNew = work.options.purgeOnNewHeaders;
  const bool purgeUnavailable = work.options.alwaysPurgeUnavailable &&
                                (work.rules.unreadNoBody.mode == 0 || work.rules.readNoBody.mode == 0);
  const bool trustNumbers = work.intake.HasAvailableNumbers() && work.options.numberListComplete;
  const bool markNewRead = work.props.GetMarkNewRead();
  const ArticleIdTable& ids = work.intake.IdTable();

  for (std::int32_t i = 0; i < n; ++i) {
    ArticleRec rec = stored[i];
    const auto ui = static_cast<std::uint32_t>(i);
    // The test for a positive serverFirst comes first, so that a zero or negative value is never
    // cast to a huge unsigned number that would put every article below it.
    const bool below = work.serverFirst > 0 && rec.number < static_cast<std::uint32_t>(work.serverFirst);
    // Decided anew each time: an incomplete number list, or none, says
    // nothing about the numbers it lacks, and a flag left from an earlier
    // list would purge articles the server still has.
    const bool unlisted = below || (trustNumbers && !work.intake.IsAvailable(rec.number));
    if (unlisted != ((rec.flags & kArtUnlisted) != 0)) work.listedChanged = true;
    rec.flags = static_cast<std::uint16_t>(unlisted ? rec.flags | kArtUnlisted : rec.flags & ~kArtUnlisted);

    const PurgeSubject subject = PurgeSubjectOf(file_, pending_, ui);
    PurgeAction action = PurgeAction::kKeep;
    // Articles whose id the intake has seen skip both purge paths. For the others, purgeOnNew
    // applies the full rules; otherwise an article can go only if it has no stored body, is
    // neither kept nor pending, and is unlisted or marked unavailable.
    if (!ids.IsSeen(rec)) {
      if (purgeOnNew) {
        action = rule.Decide(rec, subject);
      } else if (purgeUnavailable && !subject.kept && !subject.pending &&
                 rec.GetBodyState() != kBodyStored &&
                 (unlisted || rec.GetBodyState() == kBodyUnavailable)) {
        // The unread state picks the rule, so an unread article stays if only readNoBody has mode
        // 0.
        const PurgeRule& r = subject.unread ? work.rules.unreadNoBody : work.rules.readNoBody;
        if (r.mode == 0) action = PurgeAction::kPurge;
      }
    }
    if (action == PurgeAction::kPurge) {
      // Freed once the index without it is committed.
      file_.FreeRecordAfterCommit(rec.head);
      ++work.purged;
      continue;
    }
    if (action == PurgeAction::kDeleteBody && file_.DeleteBodyOfRecord(rec, i)) work.bodyChanged = true;
    if (!rec.IsCurrentLayout()) ConvertRecord(file_, rec);

    // Working bits start from a clean state here, with only the thread shape carried over.
    // kWorkStored later tells CommitRebuilt which fetch rule applies.
    std::uint16_t bits = static_cast<std::uint16_t>(rec.threadBits & kThreadShape);
    bits |= kWorkStored;
    if (file_.UnreadSet().Contains(ui) && !markNewRead) bits |= kWorkUnread;
    // A mark counts only while the body is still needed. An article that keeps its mark does not
    // get the decode bit as well, so the two sets stay disjoint for stored articles.
    const bool marked = file_.MarkedSet().Contains(ui) && rec.NeedsBody();
    if (marked) bits |= kWorkMarked;
    if (file_.DecodeSet().Contains(ui) && !marked) bits |= kWorkDecode;
    bits |= static_cast<std::uint16_t>(subject.watch << kWorkWatchShift);
    if (subject.kept) bits |= kWorkKept;
    if (subject.pending) bits |= kWorkPending;
    rec.threadBits = bits;

    ++work.kept;
    // kept has already been raised, so the first kept article lands right behind the last received
    // one.
    const std::int32_t at = work.added + work.kept;
    work.recs[at] = rec;
    work.oldIndex[static_cast<std::size_t>(at)] = i;
  }
}

void ArticleMerge::KeepUnchanged(Work& work, SetN& retrieve) {
  const std::int32_t n = file_.GetCount();
  // RebuildGroup gets the same effect from unread bits that ExpireStored left unset; here no sets
  // are rebuilt, so the unread set is cleared directly.
  if (work.props.GetMarkNewRead()) {
    ArticleFile::MergeSets sets = file_.GetMergeSets();
    sets.unread.Clear();
    file_.ReplaceSets(sets);
  }
  if (file_.WatchSets().HasWatched()) {
    SetNIterator it(file_.WatchSets().Watched().Bits());
    for (std::int32_t i; (i = it.Next()) >= 0 && i < n;) {
      // Nothing was added or purged, so the article with index i is still at position i + 1.
      if (work.recs[i + 1].GetBodyState() != kBodyHeaderOnly) continue;
      retrieve.Add(static_cast<std::uint32_t>(i));
      if (pending_) pending_->Add(static_cast<std::uint32_t>(i));
    }
  }
  if (!work.bodyChanged && !work.listedChanged) return;
  // The working bits belong to the merge and must not reach the index file.
  for (std::int32_t i = 1; i <= n; ++i) work.recs[i].threadBits &= kThreadShape;
  file_.RewriteIndexFull(work.recs, n + 1);
}

void ArticleMerge::RebuildGroup(Work& work, ChangeList& changes, SetN& retrieve) {
  const std::int32_t total = work.kept + work.added + 1;
  ArticleRec* recs = work.recs;
  // Received records need these fields before threading starts. With two or more hashes, the first
  // goes into the record and kArtManyRefs tells later merges to look in the summary line for the
  // rest.
  for (std::int32_t p = 1; p <= work.added; ++p) {
    std::uint16_t count = 0;
    const std::int32_t* h = work.intake.ReferenceHashes(p, count);
    ArticleRec& rec = recs[p];
    rec.referenceHash = count > 0 && h ? h[0] : 0;
    rec.flags = static_cast<std::uint16_t>(count > 1 ? rec.flags | kArtManyRefs : rec.flags & ~kArtManyRefs);
  }
  Threading threading(recs, static_cast<std::uint32_t>(total - 1), work.options.threading);
  MergeReferences refs(file_, work.intake, recs, work.added);
  threading.Run(refs);
  // Threading reads the intake's hash arrays through refs during Run, so they can be released only
  // now.
  work.intake.FreeReferencePool();

  // This must run before PutInPlace, while positions still match oldIndex. A stored article with
  // old index 4 and new place 3 is entered as 4 to 2, because places count from 1 and indexes from
  // 0. Purged articles are not touched and stay at -1.
  for (std::int32_t p = 1; p < total; ++p) {
    const std::int32_t old = work.oldIndex[static_cast<std::size_t>(p)];
    if (old >= 0) changes.Set(old, static_cast<std::int32_t>(threading.NewPlace(p)) - 1);
  }
  threading.PutInPlace();
  // Every article of a thread shares its root's watch state.
  std::uint16_t watch = 0;
  for (std::int32_t k = 1; k < total; ++k) {
    ArticleRec& rec = recs[k];
    // A thread's root comes first in the new order, so its state is carried forward to the records
    // behind it and replaces their own.
    if (rec.threadBits & kThreadFirst) watch = WatchOf(rec);
    rec.threadBits = static_cast<std::uint16_t>((rec.threadBits & ~kWorkWatchMask) | (watch << kWorkWatchShift));
  }
  CommitRebuilt(work, total, retrieve);
}

void ArticleMerge::CommitRebuilt(Work& work, std::int32_t total, SetN& retrieve) {
  ArticleRec* placed = work.recs;
  bool retrieveAll = false, skipLong = false;
  std::uint16_t lineLimit = 0;
  work.props.GetRetrieveLimits(retrieveAll, skipLong, lineLimit);
  CountedSet unread, marked, decode, kept;
  TriSet watchSets;
  SetN pending;
  for (std::int32_t k = total - 1; k >= 1; --k) {
    ArticleRec& rec = placed[k];
    const auto index = static_cast<std::uint32_t>(k - 1);
    const std::uint16_t bits = rec.threadBits;
    const std::uint16_t w = WatchOf(rec);
    // The end of a thread is worked out afresh from the final order: with four articles and
    // threads starting at 1 and 3, positions 2 and 4 are last.
    const bool last = k == total - 1 || (placed[k + 1].threadBits & kThreadFirst);
    // A stored article is fetched only if it is watched and has just its header. A received one is
    // always fetched if watched; otherwise retrieveAll must be on, the thread not ignored and the
    // line limit respected. With skipLong and a limit of 200, an unwatched article of 350 lines is
    // passed over.
    const bool fetch =
        (bits & kWorkStored)
            ? w == TriSet::kWatched && rec.GetBodyState() == kBodyHeaderOnly
            : (retrieveAll && w != TriSet::kIgnored && (!skipLong || rec.lines <= lineLimit)) ||
                  w == TriSet::kWatched;
    if (fetch) retrieve.Add(index);
    if (fetch || (bits & kWorkPending)) pending.Add(index);
    if (bits & kWorkUnread) unread.Add(index);
    if (bits & kWorkMarked) marked.Add(index);
    if (bits & kWorkDecode) decode.Add(index);
    if (w) watchSets.Set(index, w);
    if (bits & kWorkKept) kept.Add(index);
    // Watch state and working bits are dropped here, after the sets have taken them over.
    rec.threadBits = static_cast<std::uint16_t>((bits & (kThreadFirst | kThreadDepthMask)) | (last ? kThreadLast : 0));
  }
  // The index is written with the new sets; a failed write leaves memory as
  // it was.
  const ArticleFile::MergeSets old = file_.GetMergeSets();
  file_.ReplaceSets(ArticleFile::MergeSets{unread, marked, decode, watchSets, kept});
  try {
    file_.RewriteIndexFull(placed, total);
  } catch (...) {
    file_.ReplaceSets(old);
    throw;
  }
  // Reached only after the index was written, so a failed write leaves the caller's pending set
  // with its old indexes, matching the restored sets.
  if (pending_) *pending_ = pending;
}
