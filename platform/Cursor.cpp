/*
 * Hands out the installed cursor host, or a do-nothing one; the installed pointer is borrowed and
 * must stay valid.
 */
#include "platform/Cursor.h"

namespace {

class NoCursorHost : public CursorHost {
 public:
  void PushWaitCursor() override {}
  void PopCursor() override {}
};

NoCursorHost builtInHost;
CursorHost* installedHost = nullptr;

}  // namespace

void InstallCursorHost(CursorHost* host) { installedHost = host; }

CursorHost& GetCursorHost() { return installedHost ? *installedHost : builtInHost; }
