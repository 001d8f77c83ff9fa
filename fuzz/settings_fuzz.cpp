// A damaged settings file: the input is vorel.ini as it stands, and what
// follows a "\0WIN.INI\0" marker (when present) is win.ini.  Opening it,
// reading every setting, setting a few and flushing, and reading the locale
// values must never crash or hang, and every line the user had must survive
// the flush: only the lines of the keys written may change.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/FontStyle.h"
#include "foundation/IniAccess.h"
#include "foundation/IntlSettings.h"
#include "foundation/ParamTable.h"
#include "foundation/WindowPlacement.h"
#include "foundation/XError.h"
#include "platform/PrivateProfile.h"
#include "platform/WinIni.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::string& Dir() {
  static std::string dir;
  return dir;
}

void MakeDir() {
  char pattern[] = "/tmp/vorel_fuzz_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  Dir() = std::string(pattern) + "/";
  SetWinIniPathForTesting(Dir() + "win.ini");
  std::atexit([] {
    SetWinIniPathForTesting("");
    std::filesystem::remove_all(Dir());
  });
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Folded(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (b < e && blank(s[b])) ++b;
  while (e > b && blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The folded key name of a key line, "" for any other line.
std::string KeyOf(const std::string& line) {
  std::string text = Trimmed(line);
  if (text.empty() || text[0] == ';' || text[0] == '[') return "";
  std::size_t eq = text.find('=');
  if (eq == std::string::npos) return "";
  return Folded(Trimmed(text.substr(0, eq)));
}

// Every old line that is not one of the written keys' comes back, in order.
void CheckLinesSurvive(const std::string& before, const std::string& after,
                       const std::vector<std::string>& writtenKeys) {
  std::vector<std::string> old = SplitProfileLines(before), now = SplitProfileLines(after);
  std::size_t j = 0;
  for (const std::string& line : old) {
    std::string key = KeyOf(line);
    bool written = false;
    for (const std::string& k : writtenKeys) written = written || (!key.empty() && key == Folded(k));
    if (written) continue;
    while (j < now.size() && now[j] != line) ++j;
    Check(j < now.size());
    ++j;
  }
}

template <typename F>
void Stage(F&& body) {
  try {
    body();
  } catch (const XError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Dir().empty()) MakeDir();
  std::string input(reinterpret_cast<const char*>(data), size);
  static const std::string marker("\0WIN.INI\0", 9);
  std::string settings = input, winIni;
  bool hasWinIni = false;
  if (std::size_t at = input.find(marker); at != std::string::npos) {
    settings = input.substr(0, at);
    winIni = input.substr(at + marker.size());
    hasWinIni = true;
  }
  std::string path = Dir() + "vorel.ini";
  std::filesystem::remove(Dir() + "win.ini");
  WriteFile(path, settings);
  if (hasWinIni) WriteFile(Dir() + "win.ini", winIni);

  ParamTable::ResetForTesting();
  // A damaged Directories/Home may name no directory: the XError is the
  // answer, and the settings are still read from the file.
  Stage([&] { ParamTable::Open(path.c_str()); });
  IniOpen(path.c_str(), "Vorel");

  for (int i = 1; i < ParamTable::kCount; ++i) {
    Param& p = ParamTable::Entry(i);
    if (!p.HoldsSetting()) continue;
    Stage([&] {
      if (!p.IsString()) {
        ParamTable::GetInt(i);
        return;
      }
      Check(ParamTable::GetString(i).size() <= 255);
      ParamTable::GetColor(i);
      WindowPlacement placement;
      ParamTable::GetPlacement(i, placement);
      ParamTable::GetPassword(i);
    });
  }
  Stage([] { ParamTable::GetArticleFont(true); });
  Stage([] { ParamTable::GetArticleFont(false); });
  Stage([] {
    std::int16_t widths[12] = {};
    IniReadIntList("Browser", "ArticleListColumns", widths, 12);
  });

  // A few changes taken from the input, then the flush.
  std::string text = settings.substr(0, std::min<std::size_t>(settings.size(), 40));
  text = text.c_str();
  std::vector<std::string> writtenKeys;
  auto note = [&](int index) { writtenKeys.push_back(ParamTable::Entry(index).key); };
  int number = static_cast<int>(size % 30000);
  Stage([&] { ParamTable::SetInt(kParamServersNNTPPort, number); });
  note(kParamServersNNTPPort);
  Stage([&] { ParamTable::SetString(kParamProfileFullName, text); });
  note(kParamProfileFullName);
  Stage([&] { ParamTable::SetPassword(kParamProfilePassword, text); });
  note(kParamProfilePassword);
  Stage([&] { ParamTable::SetColor(kParamColorsArticleQuotedColor, static_cast<TColor>(size * 2654435761u)); });
  note(kParamColorsArticleQuotedColor);
  Stage([&] {
    WindowPlacement placement;
    ParamTable::GetPlacement(kParamViewMainWindowPosition, placement);
    placement.left ^= 1;
    ParamTable::SetPlacement(kParamViewMainWindowPosition, placement);
  });
  note(kParamViewMainWindowPosition);
  Stage([] { ParamTable::Flush(); });

  std::string after = ReadFile(path);
  CheckLinesSurvive(settings, after, writtenKeys);
  // A clean value reads back from the file as the cache holds it (a value
  // equal to the default may never have been written).
  const Param& port = ParamTable::Entry(kParamServersNNTPPort);
  if (port.loaded && !port.dirty)
    Check(IniReadInt(port.section, port.key, port.intDefault) == port.intValue);

  Stage([] {
    IntlSettings::Load();
    IntlSettings::iCountry();
    IntlSettings::iTime();
    IntlSettings::iTLZero();
    Check(IntlSettings::s1159().size() <= 30 && IntlSettings::sShortDate().size() <= 30);
    IntlSettings::sTime();
    IntlSettings::sDecimal();
    IntlSettings::KeyboardSpeed();
  });

  ParamTable::ResetForTesting();
  return 0;
}
