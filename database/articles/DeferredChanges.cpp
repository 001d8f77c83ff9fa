/*
 * Builds, renumbers and hands back queued changes to a group's articles. Changes leave through
 * TakeFirst in the order they were added, and Remap keeps that order while dropping those with no
 * article left. The flush request is a separate flag, taken on its own through TakeFlush.
 */
#include "database/articles/DeferredChanges.h"

#include "database/docview/ChangeList.h"

DeferredChanges::Change DeferredChanges::Single(Kind kind, std::int32_t index, bool flag) {
  Change change(kind);
  change.index = index;
  change.flag = flag;
  return change;
}

DeferredChanges::Change DeferredChanges::OfSet(Kind kind, const SetN& set, bool flag,
                                               std::uint16_t state) {
  Change change(kind);
  change.set = set;
  change.flag = flag;
  change.state = state;
  return change;
}

DeferredChanges::Change DeferredChanges::Whole(Kind kind) { return Change(kind); }

bool DeferredChanges::IsSingle(Kind kind) {
  return kind == Kind::kBodyUnavailable || kind == Kind::kSavedNote || kind == Kind::kSetRead;
}

// A new kind that carries a set must be listed here, or Remap would leave its old article numbers
// in place.
bool DeferredChanges::HasSet(Kind kind) {
  switch (kind) {
    case Kind::kSetReadSet:
    case Kind::kSetMarked:
    case Kind::kMarkForDecode:
    case Kind::kThreadWatch:
    case Kind::kSetKept:
    case Kind::kRetrieve:
    case Kind::kDeleteBodies:
    case Kind::kDeleteArticles:
    case Kind::kDeleteSavedFiles:
      return true;
    default:
      return false;
  }
}

void DeferredChanges::Remap(const ChangeList& changes) {
  std::deque<Change> kept;
  // Kinds that are neither single nor set changes name no articles and pass through unchanged.
  for (Change& change : changes_) {
    if (IsSingle(change.kind)) {
      change.index = changes.Map(change.index);
      if (change.index < 0) continue;
    } else if (HasSet(change.kind)) {
      change.set = changes.MapSet(change.set);
      if (change.set.IsEmpty()) continue;
    }
    kept.push_back(std::move(change));
  }
  changes_.swap(kept);
}

bool DeferredChanges::TakeFirst(Change& change) {
  if (changes_.empty()) return false;
  change = std::move(changes_.front());
  changes_.pop_front();
  return true;
}

bool DeferredChanges::TakeFlush() {
  const bool asked = flush_;
  flush_ = false;
  return asked;
}

// The pointer refers into the queue, so it ends when that change is taken or Remap rebuilds the
// queue.
const GroupProps* DeferredChanges::LatestProps() const {
  for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) {
    if (it->kind == Kind::kGroupProps) return &it->props;
  }
  return nullptr;
}
