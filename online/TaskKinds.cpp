/*
 * Names a slot from a table, after checking its bounds.
 */
#include "online/TaskKinds.h"

const char* SlotName(int slot) {
  static const char* const kNames[kConnectionSlots] = {"BACK", "MAIL", "FORG", "IDLE"};
  return slot >= 0 && slot < kConnectionSlots ? kNames[slot] : "????";
}
