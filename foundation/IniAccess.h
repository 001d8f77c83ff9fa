#pragma once
// The program's INI layer: which private INI file and default section the
// program uses, writes that raise XError when they fail, lists of numbers,
// and the same reads and writes on WIN.INI.  A null section means the
// default section.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PrivateProfile.h"

// The one INI file and its default section; both empty until IniOpen.
class IniStatics {
 public:
  static IniStatics& Instance();

  std::string path;
  std::string section;
};

// Makes the path the program's INI file and the section its default section
// ("telvo.ini" in the current directory and "Telvo" when null); a path
// without a directory is taken in the current directory.  Creates an empty
// file (mode 0600) when it is missing.  Returns whether the file existed
// before as a regular file.  Raises XError "Unable to open INI file %s."
// when the file cannot be opened or created.
bool IniOpen(const char* path, const char* section);

int IniReadInt(const char* section, const char* key, int defaultValue);
// At most 255 characters.
std::string IniReadString(const char* section, const char* key, const char* defaultText);
// Raise XError "Unable to write INI file "%s"." (string 4260) on failure,
// which includes a text holding CR or LF.
void IniWriteInt(const char* section, const char* key, int value);
void IniWriteString(const char* section, const char* key, const char* text);
// Several keys in one rewrite of the file (each write names its section);
// on failure none of them is written and the same XError is raised.
void IniWriteStrings(const std::vector<ProfileWrite>& writes);

// Stores up to n numbers of the key's text, split at commas and blanks, each
// converted like atol and cut to 16 bits; entries beyond the numbers found
// keep their values.
void IniReadIntList(const char* section, const char* key, std::int16_t* values, int n);
// Writes the n numbers as one value, separated by "," without blanks.
void IniWriteIntList(const char* section, const char* key, const std::int16_t* values, int n);

int WinIniReadInt(const char* section, const char* key, int defaultValue);
std::string WinIniReadString(const char* section, const char* key, const char* defaultText);
// Raises the XError of IniWriteString, naming WIN.INI's path.
void WinIniWriteString(const char* section, const char* key, const char* text);
