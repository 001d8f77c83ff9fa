/*
 * Keeps one program-wide file-open callback and passes requests to it, answering nothing while
 * none is installed.
 */
#include "toolkit/FileOpenHook.h"

namespace {
FileOpenHook& Hook() {
  static FileOpenHook hook;
  return hook;
}
}  // namespace

void SetFileOpenHook(FileOpenHook hook) { Hook() = std::move(hook); }

std::optional<std::string> RunFileOpenDialog(const FileOpenRequest& request) {
  if (!Hook()) return std::nullopt;
  return Hook()(request);
}
