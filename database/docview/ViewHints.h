#pragma once
// The hints of View::Update, one numbering shared by every document.
#include <cstdint>

enum : std::int16_t {
  HINT_ITEM_CHANGED = 0,     // one item changed; arg: its index
  HINT_LIST_CHANGED = 1,     // items inserted, removed or renumbered; arg: a ChangeList
  HINT_REPAINT = 2,          // contents changed without renumbering
  HINT_LOG_LINE = 20510,     // 0x501E, a log line of the task manager; arg: its text
};

// The argument of an update: an index, or the address of an object that
// lives only for the notification (views copy what they keep).
using HintArg = std::intptr_t;

template <class T>
HintArg ToHintArg(const T& object) {
  return reinterpret_cast<HintArg>(&object);
}

template <class T>
const T& FromHintArg(HintArg arg) {
  return *reinterpret_cast<const T*>(arg);
}
