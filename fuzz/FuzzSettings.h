#pragma once
// A settings file of the fuzz run's own in a fresh temporary directory, so
// that reading the zone settings never creates a file in the current one.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/IniAccess.h"

inline void OpenFuzzSettings() {
  static std::string dir;
  char pattern[] = "/tmp/vorel_fuzz_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  dir = pattern;
  IniOpen((dir + "/vorel.ini").c_str(), "Vorel");
  std::atexit([] { std::filesystem::remove_all(dir); });
}
