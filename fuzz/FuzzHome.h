#pragma once
// The home directories of a fuzz target that works on stored files: one
// temporary run directory (removed at exit and when a sanitizer stops the
// run), a fresh home with its own settings file for every input, and the
// small file helpers the targets share.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <sanitizer/common_interface_defs.h>

#include "database/articles/GroupProps.h"
#include "foundation/ParamTable.h"

namespace fuzz_home {

inline std::string& RunDir() {
  static std::string dir;
  return dir;
}

inline void RemoveRunDir() {
  std::error_code ignored;
  std::filesystem::remove_all(RunDir(), ignored);
}

// Makes the run directory; every target calls it from LLVMFuzzerInitialize.
inline void StartRun() {
  char pattern[] = "/tmp/vorel_fuzz_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  RunDir() = pattern;
  std::atexit(RemoveRunDir);
  __sanitizer_set_death_callback(RemoveRunDir);
}

// A failed check leaves no files behind either.
[[noreturn]] inline void Fail() {
  RemoveRunDir();
  std::abort();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A fresh home directory of the run's own, with its own settings file, so
// that nothing the program reads or writes lands anywhere else.
inline std::string OpenFreshHome() {
  static unsigned serial = 0;
  const std::string home = RunDir() + "/home" + std::to_string(serial++);
  std::filesystem::create_directory(home);
  // The settings text the program writes at its first start, once per run:
  // a copy in place keeps each input from writing it anew.
  static const std::string settings = [] {
    const std::string first = RunDir() + "/settings";
    std::filesystem::create_directory(first);
    ParamTable::ResetForTesting();
    ParamTable::Open(first.c_str());
    return ReadFile(first + "/vorel.ini");
  }();
  WriteFile(home + "/vorel.ini", settings);
  ParamTable::ResetForTesting();
  DefGroupProps::ResetForTesting();
  ParamTable::Open(home.c_str());
  return home;
}

inline void CloseHome(const std::string& home) {
  DefGroupProps::ResetForTesting();
  ParamTable::ResetForTesting();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
}

}  // namespace fuzz_home
