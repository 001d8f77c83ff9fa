#include "online/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DurableFile.h"
#include "platform/TickCount.h"

namespace {

constexpr const char* kStartLine = "START Marivel 1.0.82";

struct LogState {
  bool on = false;
  int fd = -1;
  bool failed = false;
  std::string path;
};

LogState& State() {
  static LogState state;
  return state;
}

// The log may hold what the user typed to a server, so it is the user's
// alone: never a file reached through a symbolic or hard link (which could
// make us write into, or truncate, someone else's file), never a device.
int OpenPrivately(const std::string& path, bool append) {
  int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NOCTTY | (append ? O_APPEND : 0);
  int fd = durable::Open(path, flags, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != geteuid()) {
    (void)durable::Close(fd);
    errno = EACCES;
    return -1;
  }
  // Truncation waits for the checks above, so a link is never emptied.
  if ((!append && !durable::Truncate(fd, 0).ok()) || fchmod(fd, 0600) != 0) {
    int error = errno;
    (void)durable::Close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

std::string DebugLogPath() { return HomeFilePath("vorel.log"); }

bool IsDebugLogOn() { return State().on; }

void WriteLogLine(const std::string& text) {
  LogState& s = State();
  if (!s.on) return;
  std::string line = std::to_string(TickCount());
  line += ' ';
  line += text;
  line += '\n';
  // One write per line: nothing waits in a buffer when the program dies.
  if (!durable::WriteAll(s.fd, line).ok()) s.failed = true;
}

void CreateLogFile() {
  LogState& s = State();
  if (s.on) return;
  std::string path = DebugLogPath();
  int fd = OpenPrivately(path, ParamTable::GetInt(kParamDebuggingAppendLog) != 0);
  if (fd < 0) {
    std::string reason = LastDosErrorText();
    throw XError(XERR_CODE(kErrCatApp, kModDebugLog), -1,
                 FormatString("Unable to create log file %s (%s).", path.c_str(), reason.c_str()));
  }
  s.fd = fd;
  s.path = path;
  s.failed = false;
  s.on = true;
  WriteLogLine(kStartLine);
}

void ToggleDebugLog() {
  LogState& s = State();
  if (!s.on) {
    CreateLogFile();
    return;
  }
  WriteLogLine("STOP");
  s.on = false;
  if (!durable::Close(s.fd).ok()) s.failed = true;
  s.fd = -1;
  if (s.failed) {
    s.failed = false;
    throw XError(XERR_CODE(kErrCatApp, kModDebugLog), -1,
                 FormatString("An error occurred writing log file %s.  Some information may have been lost.",
                              s.path.c_str()));
  }
}

void StartLogAtStartup() {
  if (ParamTable::GetInt(kParamDebuggingFileLog) != 0) CreateLogFile();
}

void StopLogAtExit() {
  if (IsDebugLogOn()) ToggleDebugLog();
}
