#pragma once
// The purge rule of a group's stored articles, and the purge of a group.
// The same rule decides in an explicit purge and when new headers are
// merged.
#include <cstdint>

#include "database/articles/ArticleRec.h"
#include "database/articles/GroupProps.h"

class ArticleFile;
class ArticleFileOwner;
class ProgressMeter;
class SetN;

enum class PurgeAction : std::uint8_t {
  kKeep,
  kPurge,
  kDeleteBody,  // the article stays without its body
};

// What the rule needs of one article besides its record.
struct PurgeSubject {
  bool unread = false;   // in the unread set and not ignored
  std::uint16_t watch = 0;  // 0 none, 1 watched, 2 ignored
  bool kept = false;
  bool marked = false;   // in either marked set
  bool pending = false;  // its body retrieval is queued or running
};

class PurgeInfo {
 public:
  PurgeInfo(const PurgeRules& rules, std::int64_t now) : rules_(rules), now_(now) {}

  PurgeAction Decide(const ArticleRec& rec, const PurgeSubject& subject) const;
  // The day threshold of a rule: now - days x 86,400, in 64 bits.
  std::int64_t Threshold(std::uint16_t days) const {
    return now_ - std::int64_t{days} * 86400;
  }

 private:
  PurgeRules rules_;
  std::int64_t now_;
};

// The rule's view of article i of the file.
PurgeSubject PurgeSubjectOf(const ArticleFile& file, const SetN* pending, std::uint32_t i);

// Applies the rule to every article of the group.  Purged records are freed
// once the index without them is on the disk.  Notifies HINT_LIST_CHANGED
// (through the index rewrite) when articles were removed, HINT_REPAINT when
// only bodies were deleted.  Returns whether articles were removed.
bool PurgeArticles(ArticleFile& file, const SetN* pending, ProgressMeter* progress,
                   ArticleFileOwner* owner);
