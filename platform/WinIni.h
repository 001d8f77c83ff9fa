#pragma once
// WIN.INI: the file "win.ini" in the user's home directory ($HOME).  When it
// is absent every read gives its default.
#include <cstddef>
#include <string>

// The path used for WIN.INI: the injected one, else $HOME/win.ini (empty
// when HOME is not set).
std::string WinIniPath();
// Tests point WIN.INI at a file of their own; an empty path restores $HOME.
void SetWinIniPathForTesting(const std::string& path);

// The private-profile functions of platform/PrivateProfile.h on WIN.INI.
std::string GetProfileString(const char* section, const char* key, const char* defaultText,
                             std::size_t bufferSize);
int GetProfileInt(const char* section, const char* key, int defaultValue);
// Creates win.ini when it is absent.
bool WriteProfileString(const char* section, const char* key, const char* value);
