/*
 * Hands the addresses of its four members to the platform layer and withdraws them in reverse
 * order. The destructor's body runs before the members are destroyed, so no hook is left pointing
 * at a dead one.
 */
#include "app/QtHooks.h"

#include "platform/ClipboardHost.h"
#include "platform/Cursor.h"
#include "platform/MessageBoxHost.h"
#include "platform/TickSource.h"

QtHooks::QtHooks() {
  InstallMessageBoxHost(&boxes_);
  InstallCursorHost(&cursor_);
  InstallClipboardHost(&clipboard_);
  SetTickSource(&ticks_);
}

QtHooks::~QtHooks() {
  SetTickSource(nullptr);
  InstallClipboardHost(nullptr);
  InstallCursorHost(nullptr);
  InstallMessageBoxHost(nullptr);
}
