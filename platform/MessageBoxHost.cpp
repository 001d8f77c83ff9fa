/*
 * Derives a message box's buttons, default answer and Escape answer from its flags, and keeps the
 * current host. The built-in host answers through MessageBoxDefaultId, so it relies on the same
 * button order.
 */
#include "platform/MessageBoxHost.h"

#include <cstdio>
#include <initializer_list>

// Fills ids from left to right and returns how many were set; entries past that count stay
// untouched.
int MessageBoxButtonIds(unsigned flags, int ids[3]) {
  auto set = [ids](std::initializer_list<int> list) {
    int n = 0;
    for (int id : list) ids[n++] = id;
    return n;
  };
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return set({IDOK, IDCANCEL});
    case MB_ABORTRETRYIGNORE: return set({IDABORT, IDRETRY, IDIGNORE});
    case MB_YESNOCANCEL: return set({IDYES, IDNO, IDCANCEL});
    case MB_YESNO: return set({IDYES, IDNO});
    case MB_RETRYCANCEL: return set({IDRETRY, IDCANCEL});
    default: return set({IDOK});
  }
}

int MessageBoxDefaultId(unsigned flags) {
  int ids[3];
  int count = MessageBoxButtonIds(flags, ids);
  // The default button's position is stored from bit 8 up: 0x100 means index 1, which is IDNO for
  // MB_YESNO. An index past the last button falls back to the first.
  int index = static_cast<int>((flags & MB_DEFMASK) >> 8);
  return index < count ? ids[index] : ids[0];
}

int MessageBoxEscapeId(unsigned flags) {
  int ids[3];
  int count = MessageBoxButtonIds(flags, ids);
  for (int i = 0; i < count; ++i)
    if (ids[i] == IDCANCEL) return IDCANCEL;
  // A lone OK button also answers Escape; 0 means that Escape has no answer, as with MB_YESNO.
  return count == 1 ? IDOK : 0;
}

namespace {

// Without a window system a box cannot be answered: it is reported on
// standard error and taken as answered with its default button.
class StderrMessageBoxHost : public MessageBoxHost {
 public:
  Owner ActiveOwner() override { return nullptr; }
  std::string OwnerTitle(Owner) override { return std::string(); }
  int Show(Owner, unsigned flags, const std::string& caption, const std::string& text) override {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return MessageBoxDefaultId(flags);
  }
};

StderrMessageBoxHost builtInHost;
MessageBoxHost* installedHost = nullptr;

}  // namespace

void InstallMessageBoxHost(MessageBoxHost* host) { installedHost = host; }

MessageBoxHost& GetMessageBoxHost() { return installedHost ? *installedHost : builtInHost; }
