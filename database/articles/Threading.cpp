#include "database/articles/Threading.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "database/articles/FirstPositionIndex.h"

bool CompareDateNumber(const ArticleRec& a, const ArticleRec& b) {
  if (a.date != b.date) return a.date < b.date;
  return a.number < b.number;
}

Threading::Threading(ArticleRec* records, std::uint32_t n, const ThreadOptions& options)
    : records_(records),
      options_(options),
      n_(n),
      parent_(std::size_t{n} + 1, 0),
      firstChild_(std::size_t{n} + 1, 0),
      nextSibling_(std::size_t{n} + 1, 0),
      place_(std::size_t{n} + 1, 0) {}

void Threading::PutInPlace() {
  for (std::uint32_t p = 1; p <= n_; ++p) {
    // Each swap puts one record where it belongs for good.
    while (place_[p] != p) {
      const std::uint32_t to = place_[p];
      if (to == 0 || to > n_) break;  // Run places every position
      std::swap(records_[p], records_[to]);
      std::swap(place_[p], place_[to]);
    }
  }
}

void Threading::Run(ReferenceSource& refs) {
  std::vector<std::uint32_t> sorted(n_);
  for (std::uint32_t p = 1; p <= n_; ++p) sorted[p - 1] = p;
  std::stable_sort(sorted.begin(), sorted.end(), [this](std::uint32_t a, std::uint32_t b) {
    return CompareDateNumber(records_[a], records_[b]);
  });
  for (std::uint32_t p = 1; p <= n_; ++p) {
    records_[p].threadBits = static_cast<std::uint16_t>(records_[p].threadBits &
                                                        ~(kThreadFirst | kThreadLast | kThreadDepthMask));
  }
  FindParents(refs, sorted);
  if (options_.subjectThreading) JoinBySubject(sorted);

  std::uint32_t next = 1;
  for (std::uint32_t p : sorted) {
    if (records_[p].threadBits & kThreadFirst) NumberThread(p, next);
  }
  // What is left hangs in a ring of references (or below one): the ring
  // member met first becomes a root.
  for (std::uint32_t p : sorted) {
    if (place_[p]) continue;
    const std::uint32_t root = CycleMember(p);
    Unlink(root);
    records_[root].threadBits |= kThreadFirst;
    NumberThread(root, next);
  }
}

void Threading::FindParents(ReferenceSource& refs, const std::vector<std::uint32_t>& sorted) {
  // Of several articles with one Message-ID hash, the one entered first (the
  // lowest position) is the parent: a later one, however it hashes, must not
  // take over the thread.
  FirstPositionIndex ids(n_);
  for (std::uint32_t p = 1; p <= n_; ++p) ids.Insert(records_[p].messageIdHash, p);
  std::vector<std::int32_t> hashes;
  auto parentFrom = [&](std::uint32_t p) -> std::uint32_t {
    for (std::int32_t h : hashes) {
      const std::uint32_t first = ids.Find(h);
      if (first && first != p) return first;
    }
    return 0;
  };
  for (std::uint32_t p : sorted) {
    hashes.clear();
    refs.Near(static_cast<std::int32_t>(p), hashes);
    std::uint32_t parent = parentFrom(p);
    if (!parent) {
      hashes.clear();
      refs.Older(static_cast<std::int32_t>(p), hashes);
      parent = parentFrom(p);
    }
    ArticleRec& rec = records_[p];
    if (!parent || (options_.newSubjectStartsNewThread &&
                    records_[parent].subjectHash != rec.subjectHash)) {
      rec.threadBits |= kThreadFirst;
    } else {
      InsertChildByDate(parent, p);
    }
  }
}

void Threading::InsertChildByDate(std::uint32_t parent, std::uint32_t child) {
  parent_[child] = parent;
  const std::int32_t date = records_[child].date;
  std::uint32_t* link = &firstChild_[parent];
  while (*link && records_[*link].date < date) link = &nextSibling_[*link];
  nextSibling_[child] = *link;
  *link = child;
}

void Threading::Unlink(std::uint32_t child) {
  const std::uint32_t parent = parent_[child];
  if (!parent) return;
  for (std::uint32_t* link = &firstChild_[parent]; *link; link = &nextSibling_[*link]) {
    if (*link == child) {
      *link = nextSibling_[child];
      break;
    }
  }
  nextSibling_[child] = 0;
  parent_[child] = 0;
}

void Threading::JoinBySubject(const std::vector<std::uint32_t>& sorted) {
  std::unordered_map<std::int32_t, std::uint32_t> rootOfSubject;
  rootOfSubject.reserve(sorted.size());
  for (std::uint32_t p : sorted) {
    ArticleRec& rec = records_[p];
    if (!(rec.threadBits & kThreadFirst)) continue;
    auto [it, entered] = rootOfSubject.emplace(rec.subjectHash, p);
    if (entered) continue;
    rec.threadBits = static_cast<std::uint16_t>(rec.threadBits & ~kThreadFirst);
    InsertChildByDate(it->second, p);
  }
}

void Threading::NumberThread(std::uint32_t root, std::uint32_t& next) {
  // Depth first without recursion: a thread may be as long as the group.
  std::uint16_t watch = 0;
  // Kept from thread to thread: a group is mostly short threads.
  std::vector<std::pair<std::uint32_t, std::uint16_t>>& stack = numberStack_;
  stack.assign(1, {root, 0});
  while (!stack.empty()) {
    auto [p, depth] = stack.back();
    stack.pop_back();
    if (place_[p]) continue;
    place_[p] = next++;
    ArticleRec& rec = records_[p];
    const auto shown = std::min<std::uint16_t>(depth, kMaxThreadDepth);
    rec.threadBits = static_cast<std::uint16_t>((rec.threadBits & ~kThreadDepthMask) |
                                                (shown << kThreadDepthShift));
    const std::uint16_t w = (rec.threadBits & kWorkWatchMask) >> kWorkWatchShift;
    if (w) watch = w;
    // Children go on the stack last first, so that they come off in order.
    const std::size_t mark = stack.size();
    for (std::uint32_t c = firstChild_[p]; c; c = nextSibling_[c]) {
      if (!place_[c]) stack.emplace_back(c, static_cast<std::uint16_t>(std::min<std::uint32_t>(depth + 1u, 0xFFFF)));
    }
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
  ArticleRec& top = records_[root];
  top.threadBits = static_cast<std::uint16_t>((top.threadBits & ~kWorkWatchMask) |
                                              (watch << kWorkWatchShift));
}

std::uint32_t Threading::CycleMember(std::uint32_t position) {
  // Walk up until a position repeats; every walk is at most n steps.
  if (walkMark_.size() != place_.size()) walkMark_.assign(place_.size(), 0);
  ++walk_;
  std::uint32_t p = position;
  while (walkMark_[p] != walk_) {
    walkMark_[p] = walk_;
    const std::uint32_t up = parent_[p];
    if (!up || place_[up]) return p;
    p = up;
  }
  return p;
}
