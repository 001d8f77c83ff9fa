/*
 * Forwards each call to one process-wide pump, which is not owned and must outlive its
 * installation.
 */
#include "database/store/MessagePump.h"

namespace {
MessagePump* g_pump = nullptr;
}

void InstallMessagePump(MessagePump* pump) { g_pump = pump; }

void PumpWaitingMessages() {
  if (g_pump) g_pump->PumpWaitingMessages();
}
