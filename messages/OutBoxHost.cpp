/*
 * Keeps one program-wide host pointer, null until a host is installed.
 */
#include "messages/OutBoxHost.h"

namespace {
OutBoxHost* installed = nullptr;
}  // namespace

void InstallOutBoxHost(OutBoxHost* host) { installed = host; }
OutBoxHost* GetOutBoxHost() { return installed; }
