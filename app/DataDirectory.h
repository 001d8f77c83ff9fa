#pragma once
// Where the program keeps its settings file and databases when no argument
// names them: its own data directory, so that a start from the desktop does
// not fill the user's home with files.
#include <string>

// $XDG_DATA_HOME/vorel/ (default ~/.local/share/vorel/), made with mode 0700
// when missing; ends in '/'.  Raises XError when it cannot be made or is
// not a directory.
std::string ProgramDataDirectory();
