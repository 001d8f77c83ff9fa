/*
 * Gives the program one current INI file with a default section, and passes reads and writes on to
 * the profile functions. IniOpen records both in the IniStatics singleton; the private-file
 * functions reach them through Opened, which opens the default file if nothing has been opened
 * yet. The list functions are built on the string functions, and so share their section rule and
 * error handling. The WIN.INI functions use the singleton just for a null section.
 */
#include "foundation/IniAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "foundation/PathHelpers.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/PrivateProfile.h"
#include "platform/WinIni.h"

namespace {

constexpr int kWriteFailedId = 4260;
// Profile texts are read into a buffer of this size.
constexpr std::size_t kReadBuffer = 256;

// An empty path means that IniOpen has not succeeded yet. Since opening can raise XError, even a
// plain read can do so on first use.
const IniStatics& Opened() {
  IniStatics& ini = IniStatics::Instance();
  if (ini.path.empty()) IniOpen(nullptr, nullptr);
  return ini;
}

const char* SectionOr(const char* section, const IniStatics& ini) {
  return section ? section : ini.section.c_str();
}

// The same number identifies the error and its message text, into which the path is formatted.
[[noreturn]] void RaiseWriteFailed(std::uint32_t code, const std::string& path) {
  throw XError(code, kWriteFailedId, FormatResString(kWriteFailedId, path.c_str()));
}

// WIN.INI needs the program's INI file only for its default section.
const char* WinSection(const char* section) { return section ? section : Opened().section.c_str(); }

}  // namespace

IniStatics& IniStatics::Instance() {
  static IniStatics instance;
  return instance;
}

bool IniOpen(const char* path, const char* section) {
  std::string file = path && *path ? path : "telvo.ini";
  if (file.find('/') == std::string::npos) file = CurrentDirPath() + file;
  struct stat st;
  // Asked before the open below, because O_CREAT would make a missing file exist and the answer
  // would then be lost.
  bool existed = ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  // Opening for reading and writing shows at once whether both are permitted; the descriptor
  // itself is not kept.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0)
    throw XError(XERR_CODE(kErrCatLib, kModIniLayer), -1,
                 FormatString("Unable to open INI file %s.", file.c_str()));
  ::close(fd);
  // Reached after a successful open, so a failure leaves the former path and section in force.
  IniStatics& ini = IniStatics::Instance();
  ini.path = file;
  ini.section = section && *section ? section : "Telvo";
  return existed;
}

int IniReadInt(const char* section, const char* key, int defaultValue) {
  const IniStatics& ini = Opened();
  return GetPrivateProfileInt(SectionOr(section, ini), key, defaultValue, ini.path);
}

std::string IniReadString(const char* section, const char* key, const char* defaultText) {
  const IniStatics& ini = Opened();
  return GetPrivateProfileString(SectionOr(section, ini), key, defaultText, kReadBuffer, ini.path);
}

void IniWriteInt(const char* section, const char* key, int value) {
  IniWriteString(section, key, FormatString("%d", value).c_str());
}

void IniWriteString(const char* section, const char* key, const char* text) {
  const IniStatics& ini = Opened();
  // A null text is stored as an empty value.
  if (!WritePrivateProfileString(SectionOr(section, ini), key, text ? text : "", ini.path))
    RaiseWriteFailed(XERR_CODE(kErrCatLib, kModIniLayer), ini.path);
}

// The default section is not filled in here; each entry has to carry its own.
void IniWriteStrings(const std::vector<ProfileWrite>& writes) {
  const IniStatics& ini = Opened();
  if (!WritePrivateProfileStrings(writes, ini.path))
    RaiseWriteFailed(XERR_CODE(kErrCatLib, kModIniLayer), ini.path);
}

// A missing key reads as an empty text, which leaves the whole array as it was, so callers can put
// their defaults in it first. Runs of delimiters count as one: "10,, 20" with n = 3 stores 10 and
// 20 and leaves values[2] alone.
void IniReadIntList(const char* section, const char* key, std::int16_t* values, int n) {
  std::string text = IniReadString(section, key, "");
  const char* delimiters = ", ";
  int stored = 0;
  std::size_t pos = text.find_first_not_of(delimiters);
  while (stored < n && pos != std::string::npos) {
    std::size_t end = text.find_first_of(delimiters, pos);
    std::string token = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    long number = std::strtol(token.c_str(), nullptr, 10);
    // Going through the unsigned type keeps the low 16 bits: 70000 becomes 4464 and 65535 becomes
    // -1. A token without digits stores 0 and still takes up a place.
    values[stored++] = static_cast<std::int16_t>(static_cast<std::uint16_t>(number));
    pos = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
  }
}

// IniReadString returns at most 255 characters, so a list must fit in that to be read back whole.
// With n = 0 an empty value is written.
void IniWriteIntList(const char* section, const char* key, const std::int16_t* values, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += FormatString("%s%d", i ? "," : "", values[i]);
  IniWriteString(section, key, text.c_str());
}

int WinIniReadInt(const char* section, const char* key, int defaultValue) {
  return GetProfileInt(WinSection(section), key, defaultValue);
}

std::string WinIniReadString(const char* section, const char* key, const char* defaultText) {
  return GetProfileString(WinSection(section), key, defaultText, kReadBuffer);
}

void WinIniWriteString(const char* section, const char* key, const char* text) {
  if (!WriteProfileString(WinSection(section), key, text ? text : ""))
    RaiseWriteFailed(XERR_CODE(kErrCatLib, kModIniLayer), WinIniPath());
}
