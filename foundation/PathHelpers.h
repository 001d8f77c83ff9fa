#pragma once
// Small helpers on path texts.  Paths are POSIX paths; the separator that the
// helpers append is '/'.  Texts that name foreign DOS paths (the import of
// other news readers' settings) keep their own '\' and ':' endings.
#include <string>

// The current directory, ending in '/'.
std::string CurrentDirPath();

// The text with '/' appended unless it already ends in '/', '\' or ':';
// an empty text gives "./".
std::string AddBackslash(const std::string& text);

// The text without one trailing '/' or '\'.  The root "/" stays "/", since
// without its slash it would name the current directory.
std::string StripTrailingSlash(const std::string& text);

// The text with every character other than an ASCII letter, a digit or one of
// _^$~!#%&-{}@`'() replaced by '!', so that it can serve as a file name.
std::string MakeFileNameSafe(const std::string& text);

// Whether the file lies inside the directory once both are resolved (links,
// "..", repeated slashes): false when either does not exist.
bool IsInsideDirectory(const std::string& path, const std::string& dir);
