/*
 * Finds the path of WIN.INI anew on each call and passes the work to the private-profile
 * functions, so a changed HOME or injected path counts from the next call on.
 */
#include "platform/WinIni.h"

#include <cerrno>
#include <cstdlib>

#include "platform/PrivateProfile.h"

namespace {
std::string& InjectedPath() {
  static std::string path;
  return path;
}
}  // namespace

std::string WinIniPath() {
  if (!InjectedPath().empty()) return InjectedPath();
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; otherwise the path would become "/win.ini".
  if (!home || !*home) return std::string();
  std::string path = home;
  if (path.back() != '/') path += '/';
  return path + "win.ini";
}

void SetWinIniPathForTesting(const std::string& path) { InjectedPath() = path; }

std::string GetProfileString(const char* section, const char* key, const char* defaultText,
                             std::size_t bufferSize) {
  std::string path = WinIniPath();
  // Null names yield the default without opening a file, yet still cut it to the buffer size.
  if (path.empty()) return GetPrivateProfileString(nullptr, nullptr, defaultText, bufferSize, path);
  return GetPrivateProfileString(section, key, defaultText, bufferSize, path);
}

int GetProfileInt(const char* section, const char* key, int defaultValue) {
  std::string path = WinIniPath();
  if (path.empty()) return defaultValue;
  return GetPrivateProfileInt(section, key, defaultValue, path);
}

bool WriteProfileString(const char* section, const char* key, const char* value) {
  std::string path = WinIniPath();
  if (path.empty()) {
    // Sets errno itself, since no file call has failed here.
    errno = ENOENT;
    return false;
  }
  return WritePrivateProfileString(section, key, value, path);
}
