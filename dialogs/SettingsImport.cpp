/*
 * Reads another news reader's settings and passes them to an ImportTarget field by field.
 * ImportFromProgram chooses the route: Trumpet News has its own reader for news.prm, while the
 * other programs end in ImportProgramSettings, which looks up a table of INI keys. Both routes
 * copy the newsgroups first when the target asks for it, then track in a FoundSet which fields got
 * a value, and that set decides between kImportAllFound and kImportSomeMissing.
 */
#include "dialogs/SettingsImport.h"

#include <array>
#include <cstdio>

#include "dialogs/ForeignFiles.h"
#include "dialogs/GroupListImport.h"
#include "dialogs/ImportDialogs.h"
#include "dialogs/ImportSources.h"
#include "foundation/FilePath.h"
#include "foundation/IniAccess.h"
#include "foundation/PathHelpers.h"
#include "foundation/AnsiCase.h"
#include "platform/PrivateProfile.h"
#include "platform/WinIni.h"

namespace {

constexpr std::size_t kProfileBuffer = 256;
constexpr char kDefaultNewsrc[] = "newsrc";
constexpr char kPrmFile[] = "news.prm";

using FoundSet = std::array<bool, kImportFieldCount>;

bool AllFound(const FoundSet& found) {
  for (bool f : found)
    if (!f) return false;
  return true;
}

bool IsBlankText(const std::string& text) {
  return text.find_first_not_of(" \t") == std::string::npos;
}

// The directory that holds WIN.INI stands for the Windows directory.
std::string WindowsDir() { return FilePath(WinIniPath()).Dir(); }

// Cuts after the last slash, backslash or colon and keeps that character: "C:\NEWS\a.ini" gives
// "C:\NEWS\", "C:a.ini" gives "C:", and "a.ini" gives an empty string.
std::string DirOf(const std::string& path) {
  std::size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The INI file as given, with its name in any letter case, else the same
// name in the Windows directory; empty when neither is there.
std::string LocateIni(const std::string& iniPath) {
  std::string bare = ForeignBareName(iniPath);
  std::string found;
  // A backslash or colon marks a DOS path, which is not looked up as given; only its bare name is
  // then sought in the Windows directory.
  if (iniPath.find_first_of("\\:") == std::string::npos) {
    FilePath given(iniPath);
    found = FindFileNoCase(given.Dir(), given.NameExt());
  }
  if (found.empty()) found = FindFileNoCase(WindowsDir(), bare);
  return found;
}

std::string ReadKey(const std::string& ini, const char* section, const char* key) {
  return GetPrivateProfileString(section, key, "", kProfileBuffer, ini);
}

// The newsrc file the INI file names; a bare name or one whose DOS drive and
// directory do not exist here is taken in the directory of the INI path as
// it was first given.
std::string NewsrcPath(const ImportSource& source, const std::string& ini,
                       const std::string& givenIniPath, std::string& named) {
  // The choice runs from the program's own newsrc entry, through its home directory plus "newsrc",
  // to plain "newsrc" when neither entry has a value.
  named = kDefaultNewsrc;
  if (source.newsrcSection) {
    std::string value = ReadKey(ini, source.newsrcSection, source.newsrcKey);
    if (!value.empty()) {
      named = value;
    } else if (source.homeSection) {
      std::string home = ReadKey(ini, source.homeSection, source.homeKey);
      if (!home.empty()) named = AddBackslash(home) + kDefaultNewsrc;
    }
  }
  return ResolveForeignPath(named, DirOf(givenIniPath));
}

// Asks for the program's directory and adds the INI name from the source table; leaving the dialog
// without OK counts as cancelled.
int ImportWithDirectory(int program, ImportTarget& target, std::string& missing) {
  GetDirDlg dialog(target.ImportParent(), program);
  if (dialog.RunModal() != IDOK) return kImportCancelled;
  std::string path = AddBackslash(dialog.Directory()) + GetImportSource(program).iniFile;
  return ImportProgramSettings(program, path, target, missing);
}

int ImportNetscape(ImportTarget& target, std::string& missing) {
  // WIN.INI may name Netscape's INI file; only without that entry is the user asked for a
  // directory.
  std::string ini = GetProfileString("Netscape", "ini", "", kProfileBuffer);
  if (ini.empty()) return ImportWithDirectory(kImportNetscape, target, missing);
  return ImportProgramSettings(kImportNetscape, ini, target, missing);
}

bool SameKey(const std::string& key, const char* name) { return CompareAnsiNoCase(key, name) == 0; }

// "key value", "key=value" or "key = value" of news.prm.
bool SplitPrmLine(const std::string& line, std::string& key, std::string& value) {
  // For "site = abc def" the key spans 0 to 4 and the value starts at 7, giving "site" and "abc
  // def". The value runs to the end of the line, inner blanks included. A line without a value
  // returns false and leaves key and value untouched.
  std::size_t start = line.find_first_not_of(" \t=");
  if (start == std::string::npos) return false;
  std::size_t end = line.find_first_of(" \t=", start);
  if (end == std::string::npos) return false;
  std::size_t valueStart = line.find_first_not_of(" \t=", end);
  if (valueStart == std::string::npos) return false;
  key = line.substr(start, end - start);
  value = line.substr(valueStart);
  return true;
}

}  // namespace

int ImportProgramSettings(int program, const std::string& iniPath, ImportTarget& target,
                          std::string& missing) {
  const ImportSource& source = GetImportSource(program);
  std::string ini = LocateIni(iniPath);
  if (ini.empty()) {
    missing = ForeignBareName(iniPath);
    return kImportFileMissing;
  }
  if (target.CopyGroupList()) {
    std::string named;
    std::string newsrc = NewsrcPath(source, ini, iniPath, named);
    // When the path could not be resolved, the name as written in the INI file is passed on
    // instead.
    ImportNewsrcGroups(target.ImportParent(), newsrc.empty() ? named : newsrc);
  }
  FoundSet found{};
  for (const ImportKey& key : source.keys) {
    std::string value = ReadKey(ini, key.section, key.key);
    // A blank entry counts as missing and leaves the target's present text alone.
    if (IsBlankText(value)) continue;
    found[static_cast<std::size_t>(key.field)] = true;
    target.SetImportField(key.field, value);
  }
  return AllFound(found) ? kImportAllFound : kImportSomeMissing;
}

int ImportTrumpetSettings(const std::string& dir, ImportTarget& target, std::string& missing) {
  std::string base = AddBackslash(dir);
  // Done before news.prm is looked for, so the groups are handled even when the result is
  // kImportFileMissing.
  if (target.CopyGroupList()) ImportTrumpetGroups(target.ImportParent(), base);
  std::string path = FindFileNoCase(base, kPrmFile);
  ForeignTextFile file;
  if (path.empty() || !file.Open(path)) {
    // Names either the path that was expected or the file that was found but could not be opened.
    missing = path.empty() ? base + kPrmFile : path;
    return kImportFileMissing;
  }
  FoundSet found{};
  std::string line, key, value, user, site;
  auto put = [&](int field, const std::string& text) {
    target.SetImportField(field, text);
    if (!IsBlankText(text)) found[static_cast<std::size_t>(field)] = true;
  };
  while (file.ReadLine(line)) {
    if (!SplitPrmLine(line, key, value)) continue;
    if (SameKey(key, "nntp-host"))
      put(kImportNewsServer, value);
    else if (SameKey(key, "smtp-host"))
      put(kImportMailServer, value);
    else if (SameKey(key, "fullname"))
      put(kImportFullName, value);
    else if (SameKey(key, "site"))
      site = value;
    else if (SameKey(key, "user"))
      user = value;
  }
  // Joined only after the whole file is read, since user and site may come in either order; if a
  // key repeats, its last value counts. Without both, the e-mail field stays unfound and the
  // result is kImportSomeMissing.
  if (!user.empty() && !site.empty()) {
    char address[520];
    // Each part is cut to 250 characters, so at most 250 + 1 + 250 and the closing null, 502
    // bytes, go into the 520.
    std::snprintf(address, sizeof address, "%.250s@%.250s", user.c_str(), site.c_str());
    put(kImportEMail, address);
  }
  return AllFound(found) ? kImportAllFound : kImportSomeMissing;
}

int ImportFromProgram(int program, ImportTarget& target, std::string& missing) {
  switch (program) {
    case kImportNetscape:
      return ImportNetscape(target, missing);
    case kImportTrumpet: {
      GetDirDlg dialog(target.ImportParent(), kImportTrumpet);
      if (dialog.RunModal() != IDOK) return kImportCancelled;
      return ImportTrumpetSettings(dialog.Directory(), target, missing);
    }
    default:
      return ImportWithDirectory(program, target, missing);
  }
}
