#pragma once
// The private-profile (INI) file functions.  Semantics follow the Windows
// functions the program was designed against: section and key names compare
// without regard to case, the first matching section and the first matching
// key in it win, blanks around names and values are trimmed and one pair of
// enclosing quotes is removed from a value.  Lines the reader does not
// understand (comments, garbage, a header without its closing bracket) are
// ignored when reading and kept as they stand when writing.
#include <cstddef>
#include <string>
#include <vector>

// The value of the key, or the default when the section or key is missing;
// at most bufferSize - 1 characters come back (a 0 size gives "").  A null
// section or key gives the default.
std::string GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                                    std::size_t bufferSize, const std::string& path);

// The leading decimal digits of the value (no sign: "-5" gives 0, a value
// without digits 0), saturated at INT_MAX; the default when the key is
// missing or its value is empty.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::string& path);

// Replaces the key's line in place (the first match), or adds the key after
// the last key of its section, or appends the section at the end of the file
// (after an empty line).  The file is rewritten with CR LF line ends through
// a temporary in the same directory that is flushed and renamed over it, so
// a failure leaves the old file as it was; the file gets mode 0600.  Refuses
// (false, errno EINVAL) CR or LF in any text, "=" in the key, "]" in the
// section and an empty section or key.  On failure errno tells why.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path);

// One key to write: section, key and the value as it goes into the file.
struct ProfileWrite {
  std::string section;
  std::string key;
  std::string value;
};

// Applies the writes in order, each as WritePrivateProfileString would, and
// rewrites the file once for all of them.  All or nothing: one refused text
// (same rules as above) or a failed rewrite leaves the file as it was.
bool WritePrivateProfileStrings(const std::vector<ProfileWrite>& writes, const std::string& path);

// Replaces the whole file with the bytes, the same safe way as above.
bool ReplaceFileContents(const std::string& path, const std::string& bytes);

// The lines of a profile file as the reader sees them: split at LF, one CR
// before it dropped.
std::vector<std::string> SplitProfileLines(const std::string& bytes);
