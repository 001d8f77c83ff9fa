// Hostile article texts through the uudecoder: nothing may crash or write
// outside the attachment directory; every file it leaves there is one the
// stream reported as saved, with a short name of safe characters and no
// execute bit; a file it did not report as saved is gone.
//
// Input: one flags byte (bit 0: the sections come from the article store,
// bit 1: a first file already holds the name), then the sections of one
// binary, separated by form feed pairs.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzHome.h"
#include "foundation/XError.h"
#include "online/BinaryTaskStream.h"

namespace {

void Check(bool condition) {
  if (!condition) fuzz_home::Fail();
}

bool SafeChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_^$~!#%&-{}@`'().").find(c) != std::string_view::npos;
}

// Every entry is a plain file in the directory itself, named in the short
// form, never executable; returns how many there are.
int CheckDirectory(const std::string& dir) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    Check(name.size() <= 12 && !name.empty() && name[0] != '.');
    for (char c : name) Check(SafeChar(c));
    struct stat st{};
    Check(::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode));
    Check((st.st_mode & 0111) == 0);
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_home::StartRun();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static unsigned serial = 0;
  const std::string dir = fuzz_home::RunDir() + "/attach" + std::to_string(serial++);
  std::filesystem::create_directory(dir);
  const bool stored = (data[0] & 1) != 0;
  int before = 0;
  if (data[0] & 2) {
    fuzz_home::WriteFile(dir + "/file.bin", "taken");
    before = 1;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  {
    BinaryTaskStream stream(dir);
    std::string path;
    BinaryTaskStream::FinishResult result = BinaryTaskStream::kNoBeginLine;
    bool failed = false;
    try {
      std::size_t at = 0;
      for (;;) {
        const std::size_t end = text.find("\f\f", at);
        const std::string_view section = text.substr(at, end == std::string_view::npos ? end : end - at);
        stream.SetStoredText(stored);
        stream.Write(section.data(), section.size());
        if (end == std::string_view::npos) break;
        stream.EndSection();
        at = end + 2;
      }
      result = stream.Finish(path);
    } catch (const XError&) {
      failed = true;
    }
    const int files = CheckDirectory(dir);
    const bool saved = !failed && result == BinaryTaskStream::kFileSaved;
    Check(files == before + (saved ? 1 : 0));
    if (saved) Check(path.rfind(dir + "/", 0) == 0 && path.find('/', dir.size() + 1) == std::string::npos);
    if (before) Check(fuzz_home::ReadFile(dir + "/file.bin") == "taken");
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
