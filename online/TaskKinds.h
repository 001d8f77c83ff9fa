#pragma once
// The small codes the online engine shares: what a task does, how a header
// task chooses its articles, and which connection runs a task.
#include <cstdint>

#include "database/docview/HeaderMode.h"

enum TaskKind : std::uint16_t {
  TASK_NEW_GROUPS = 0,
  TASK_NEW_ARTICLES = 1,
  TASK_RETRIEVE = 2,  // bodies or files
  TASK_POST = 3,
  TASK_SEND_MAIL = 4,
};

// HeaderMode (HDR_NEW ... HDR_ALL) is the database's: it asks for headers.

enum ConnectionSlot : std::uint16_t {
  SLOT_BACK = 0,  // every news task
  SLOT_MAIL = 1,  // sending e-mail
  SLOT_FORG = 2,  // a priority body retrieval while BACK is busy
  SLOT_IDLE = 3,  // local work without a server
};

inline constexpr int kConnectionSlots = 4;

// "BACK", "MAIL", "FORG", "IDLE": the prefix of a connection's log lines.
// Any other value gives "????" rather than reading past the table.
const char* SlotName(int slot);
