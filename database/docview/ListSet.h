#pragma once
// ListSet: a set of item positions of a document that follows the document's
// renumbering by itself, with a position for walking its members.  The
// online tasks, saving and printing keep their work lists in one.
#include <cstdint>

#include "database/docview/DocId.h"
#include "database/docview/View.h"
#include "foundation/SetN.h"

class ListSet : public SetN, public View {
 public:
  // A view on the document of the identity (through GetDocMgr), position 0.
  explicit ListSet(const DocId& id);
  ListSet(const DocId& id, const SetN& members);

  void Rewind() { position_ = 0; }
  // The smallest member at or after the position, which then moves past it;
  // -1 (position unchanged) when there is none.
  std::int32_t Next();
  std::int32_t Position() const { return position_; }

  // Follows HINT_LIST_CHANGED; other hints are ignored.
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

 private:
  std::int32_t position_ = 0;
};
