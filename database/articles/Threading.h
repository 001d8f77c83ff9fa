#pragma once
// Threading of a group's articles: every article finds its parent through
// the Message-ID hashes of its references, threads are ordered by date, and
// the articles are renumbered into display order (threads one after another,
// each depth first with its root first).
#include <cstdint>
#include <utility>
#include <vector>

#include "database/articles/ArticleRec.h"

// Working bits of the merge in the thread bits (their stored values are
// never read).
enum : std::uint16_t {
  kWorkStored = 0x0004,       // bit 2: a stored article (clear for new ones)
  kWorkUnread = 0x0010,       // bit 4
  kWorkPending = 0x0200,      // bit 9
  kWorkWatchShift = 10,       // bits 10-11: watch state
  kWorkWatchMask = 0x0C00,
  kWorkKept = 0x1000,         // bit 12
  kWorkMarked = 0x4000,       // bit 14
  kWorkDecode = 0x8000,       // bit 15
};

inline constexpr std::uint16_t kMaxThreadDepth = 15;

// Where the threading finds an article's references, nearest first.
class ReferenceSource {
 public:
  virtual ~ReferenceSource() = default;
  // The references at hand (a new article's whole list, a stored article's
  // nearest one).
  virtual void Near(std::int32_t position, std::vector<std::int32_t>& hashes) = 0;
  // The older references, asked for only when none of the near ones named a
  // parent (a stored article reads them from its summary line).
  virtual void Older(std::int32_t position, std::vector<std::int32_t>& hashes) = 0;
};

struct ThreadOptions {
  bool newSubjectStartsNewThread = false;
  bool subjectThreading = false;
};

// Date as signed seconds, then article number unsigned.
bool CompareDateNumber(const ArticleRec& a, const ArticleRec& b);

class Threading {
 public:
  // records[1 ... n] are the articles (records[0] is the header's place);
  // positions are entered in the Message-ID table in position order, so
  // that of several records with one hash the lowest position is found.
  Threading(ArticleRec* records, std::uint32_t n, const ThreadOptions& options);

  // Threads and numbers every article.  Afterwards each record has thread
  // bit 1 when it is a root, its depth (at most 15) in bits 5-8, a root the
  // last non-zero watch state of its thread in bits 10-11; NewPlace(p) is
  // the place (1 ... n) of position p.  Reference cycles end: each article
  // gets exactly one place.
  void Run(ReferenceSource& refs);

  std::uint32_t NewPlace(std::int32_t position) const { return place_[static_cast<std::size_t>(position)]; }

  // Moves every record to its place, in the records themselves, following
  // the cycles of the permutation.  NewPlace answers for the moved records
  // afterwards (each position is then its own place).
  void PutInPlace();

 private:
  void FindParents(ReferenceSource& refs, const std::vector<std::uint32_t>& sorted);
  void InsertChildByDate(std::uint32_t parent, std::uint32_t child);
  void Unlink(std::uint32_t child);
  void JoinBySubject(const std::vector<std::uint32_t>& sorted);
  void NumberThread(std::uint32_t root, std::uint32_t& next);
  std::uint32_t CycleMember(std::uint32_t position);

  ArticleRec* records_;
  ThreadOptions options_;
  std::uint32_t n_;
  std::vector<std::uint32_t> parent_;      // 0: none
  std::vector<std::uint32_t> firstChild_;  // 0: none
  std::vector<std::uint32_t> nextSibling_; // 0: none
  std::vector<std::uint32_t> place_;       // 0: not yet placed
  std::vector<std::uint32_t> walkMark_;    // the walk of CycleMember that met a position
  std::uint32_t walk_ = 0;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> numberStack_;  // NumberThread's walk
};
