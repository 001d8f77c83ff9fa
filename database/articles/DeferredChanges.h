#pragma once
// DeferredChanges: what the user and the tasks ask of a group's articles
// while a purge or a compaction runs on them.  The run owns the database's
// records until it ends, so the changes wait here, in the order they came,
// and the list applies them when the run is over.  A run that renumbers the
// articles (a purge) moves the waiting changes with them.
#include <cstdint>
#include <deque>
#include <string>

#include "database/articles/GroupProps.h"
#include "foundation/SetN.h"

class ChangeList;

class DeferredChanges {
 public:
  enum class Kind {
    kBodyUnavailable,  // StoreBody without a writer: the server no longer has it
    kSavedNote,
    kSetRead,
    kSetReadSet,
    kSetAllRead,
    kSetMarked,
    kMarkForDecode,
    kThreadWatch,
    kSetKept,
    kRetrieve,
    kDeleteBodies,
    kDeleteArticles,
    kDeleteSavedFiles,
    kDeleteAll,
    kGroupProps,
  };

  struct Change {
    explicit Change(Kind k = Kind::kDeleteAll) : kind(k) {}
    Kind kind;
    std::int32_t index = -1;  // the article of a single-article change
    SetN set;                 // the articles of a set change
    bool flag = false;        // read, on, selection
    std::uint16_t state = 0;  // watch state
    std::string path;         // saved-file path
    GroupProps props;
  };

  static Change Single(Kind kind, std::int32_t index, bool flag = false);
  static Change OfSet(Kind kind, const SetN& set, bool flag = false, std::uint16_t state = 0);
  static Change Whole(Kind kind);

  void Add(Change change) { changes_.push_back(std::move(change)); }
  // The state block is to be written once the changes are in.
  void AskFlush() { flush_ = true; }
  bool IsEmpty() const { return changes_.empty() && !flush_; }

  // The articles were renumbered: single-article changes of removed
  // articles go, sets lose their removed members.
  void Remap(const ChangeList& changes);

  // The oldest change; false when none is left.
  bool TakeFirst(Change& change);
  // Whether a flush was asked for (asked once: the flag is cleared).
  bool TakeFlush();

  // The properties of the latest waiting edit, or null: a second edit of
  // the properties starts from the first.
  const GroupProps* LatestProps() const;

 private:
  static bool IsSingle(Kind kind);
  static bool HasSet(Kind kind);

  std::deque<Change> changes_;
  bool flush_ = false;
};
