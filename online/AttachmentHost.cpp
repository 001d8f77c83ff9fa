/*
 * Keeps one borrowed host pointer, null until set and never deleted here.
 */
#include "online/AttachmentHost.h"

namespace {
AttachmentHost* theHost = nullptr;
}  // namespace

void SetAttachmentHost(AttachmentHost* host) { theHost = host; }
AttachmentHost* GetAttachmentHost() { return theHost; }
