/*
 * Reads and rewrites INI files as lists of lines. A read loads the whole file, splits it at LF,
 * looks for the key's line and unquotes its value; nothing is cached, so each call sees the file
 * as it is at that moment. A write checks its texts before it touches the disk, edits the list of
 * lines at the place found by the same search the reader uses, and hands the joined bytes to the
 * durable writer. Failures of reading and writing are told through errno.
 */
#include "platform/PrivateProfile.h"

#include "platform/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// CR counts as blank because splitting drops just one CR before the LF; a second one goes when the
// line is trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Folds ASCII letters only and ignores the locale, so bytes above 0x7F must match exactly.
char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string& a, const char* b) {
  std::size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// What one line of the file says.
struct ProfileLine {
  enum Kind { kOther, kSection, kKey } kind = kOther;
  bool validSection = false;  // a header with its closing bracket
  std::string name;           // section or key name, trimmed
  std::string value;          // trimmed, quotes still on
};

ProfileLine ParseLine(const std::string& raw) {
  ProfileLine line;
  std::string text = Trim(raw);
  if (text.empty() || text[0] == ';') return line;
  if (text[0] == '[') {
    // A header without its bracket still ends the section before it, so the
    // keys under it are not taken for the previous section's.
    line.kind = ProfileLine::kSection;
    // The first bracket closes the name and the rest of the line is ignored: "[ab] x" has close =
    // 3 and gives "ab".
    std::size_t close = text.find(']');
    if (close != std::string::npos) {
      line.validSection = true;
      line.name = Trim(text.substr(1, close - 1));
    }
    return line;
  }
  // The first "=" splits the line, so a value may hold more of them: "a=b=c" is key "a" with value
  // "b=c".
  std::size_t eq = text.find('=');
  if (eq == std::string::npos) return line;
  line.name = Trim(text.substr(0, eq));
  if (line.name.empty()) return line;
  line.kind = ProfileLine::kKey;
  line.value = Trim(text.substr(eq + 1));
  return line;
}

std::string Unquote(const std::string& value) {
  // The size test keeps a lone quote from counting as both ends of a pair. One pair goes at most,
  // and both ends must be the same kind of quote.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// false with errno on a read error; a missing file reads as empty.
bool ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  // Non-blocking so that a FIFO in the file's place cannot hang the program.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // Success with no bytes lets a write to a missing file go on and create it.
    if (errno == ENOENT) return true;
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // close may change errno, so the cause of the failure is put back after it.
    int err = errno;
    ::close(fd);
    errno = err;
    return false;
  }
  // Directories and FIFOs can be opened for reading too, so they are turned away here, before the
  // first read.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  char buf[8192];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// Where a key lives in the file: the first matching section and the first
// matching key in it.
struct KeyPlace {
  long section = -1;  // header line of the section, -1 when missing
  long key = -1;      // the key's line, -1 when missing
  long lastKey = -1;  // last key line of the section (or its header)
};

KeyPlace FindKey(const std::vector<std::string>& lines, const char* section, const char* key) {
  KeyPlace place;
  bool inside = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    ProfileLine line = ParseLine(lines[i]);
    if (line.kind == ProfileLine::kSection) {
      // Whatever header comes next ends the search, valid or not, so a later section of the same
      // name is not looked at.
      if (inside) break;
      if (line.validSection && SameName(line.name, section)) {
        inside = true;
        // Starting lastKey at the header makes a new key in a section without keys go directly
        // below it.
        place.section = place.lastKey = static_cast<long>(i);
      }
    } else if (inside && line.kind == ProfileLine::kKey) {
      place.lastKey = static_cast<long>(i);
      // The first of several equal keys stays, while lastKey moves on to the end of the section.
      if (place.key < 0 && SameName(line.name, key)) place.key = static_cast<long>(i);
    }
  }
  return place;
}

bool ReadValue(const char* section, const char* key, const std::string& path, std::string& value) {
  if (!section || !key) return false;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  std::vector<std::string> lines = SplitProfileLines(bytes);
  KeyPlace place = FindKey(lines, section, key);
  if (place.key < 0) return false;
  value = Unquote(ParseLine(lines[static_cast<std::size_t>(place.key)]).value);
  // Callers treat values as C texts: a stray NUL ends the value.
  std::size_t nul = value.find('\0');
  if (nul != std::string::npos) value.resize(nul);
  return true;
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

// A symbolic link is followed so that the rename replaces the file it names.
std::string ResolveTarget(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, where stat would already follow it. When realpath fails, as
  // for a link whose target is missing, the path comes back unchanged.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved = real;
      // With a null buffer realpath allocates its result by malloc, and the caller has to free it.
      std::free(real);
      return resolved;
    }
  }
  return path;
}

// Texts the file could not hold, or that would read back as something else.
bool Writable(const ProfileWrite& w) {
  return !w.section.empty() && !w.key.empty() && !HasLineBreak(w.section) &&
         !HasLineBreak(w.key) && !HasLineBreak(w.value) &&
         w.key.find('=') == std::string::npos && w.section.find(']') == std::string::npos;
}

void ApplyWrite(std::vector<std::string>& lines, const ProfileWrite& w) {
  std::string keyLine = w.key + "=" + w.value;
  // Searched anew for each write, since an earlier insertion moves the line numbers and may have
  // added the very section needed now.
  KeyPlace place = FindKey(lines, w.section.c_str(), w.key.c_str());
  if (place.key >= 0) {
    lines[static_cast<std::size_t>(place.key)] = keyLine;
  } else if (place.section >= 0) {
    // Goes after the last key, not at the section's end: with the header on index 4, keys on 5 and
    // 6 and an empty line on 7, the new key takes index 7 and the empty line follows it.
    lines.insert(lines.begin() + place.lastKey + 1, keyLine);
  } else {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + w.section + "]");
    lines.push_back(keyLine);
  }
}

}  // namespace

std::vector<std::string> SplitProfileLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final LF adds no empty line: "a\nb\n" gives "a" and "b", so repeated rewrites do not make
  // the file grow.
  while (start < bytes.size()) {
    std::size_t nl = bytes.find('\n', start);
    std::size_t end = nl == std::string::npos ? bytes.size() : nl;
    std::size_t stop = end;
    // The bound keeps the look back inside this line; for an empty first line it would otherwise
    // index before the text.
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.push_back(bytes.substr(start, stop - start));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                                    std::size_t bufferSize, const std::string& path) {
  std::string value;
  if (!ReadValue(section, key, path, value)) value = defaultText ? defaultText : "";
  // Must come before the subtraction below, as 0 - 1 would wrap to the largest size. A size of 5
  // keeps 4 characters, and the default text is cut in the same way.
  if (bufferSize == 0) return std::string();
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::string& path) {
  std::string value;
  if (!ReadValue(section, key, path, value) || value.empty()) return defaultValue;
  long long n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    // Tested after each digit, so n cannot overflow however long the number is.
    if (n > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(n);
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path) {
  if (!section || !key || !value) {
    errno = EINVAL;
    return false;
  }
  return WritePrivateProfileStrings({{section, key, value}}, path);
}

bool WritePrivateProfileStrings(const std::vector<ProfileWrite>& writes, const std::string& path) {
  if (writes.empty()) return true;
  // All texts are checked before anything is read, so one refused entry stops the whole batch.
  for (const ProfileWrite& w : writes)
    if (!Writable(w)) {
      errno = EINVAL;
      return false;
    }
  std::string target = ResolveTarget(path);
  std::string bytes;
  // Going on after a read error would replace the file with the new keys alone.
  if (!ReadWholeFile(target, bytes)) return false;
  std::vector<std::string> lines = SplitProfileLines(bytes);
  for (const ProfileWrite& w : writes) ApplyWrite(lines, w);
  std::string out;
  out.reserve(bytes.size() + 64 * writes.size());
  for (const std::string& line : lines) {
    out += line;
    out += "\r\n";
  }
  return ReplaceFileContents(target, out);
}

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  const durable::IoResult r = durable::WriteFileReplacing(ResolveTarget(path), bytes);
  // Passes the writer's error on through errno, as the read path does.
  if (!r.ok()) errno = r.error();
  return r.ok();
}
