/*
 * Keeps one dialogue pointer per task kind; a kind beyond the table is ignored when registered and
 * found as null.
 */
#include "online/TaskDialogue.h"

#include <array>

namespace {

constexpr std::size_t kKinds = TASK_SEND_MAIL + 1;

std::array<TaskDialogue*, kKinds>& Dialogues() {
  static std::array<TaskDialogue*, kKinds> dialogues{};
  return dialogues;
}

}  // namespace

void RegisterTaskDialogue(TaskKind kind, TaskDialogue* dialogue) {
  if (kind < kKinds) Dialogues()[kind] = dialogue;
}

TaskDialogue* FindTaskDialogue(TaskKind kind) { return kind < kKinds ? Dialogues()[kind] : nullptr; }
