/*
 * Sets up the import tests' surroundings on disk: SetUp makes the foreign directory and points the
 * WIN.INI lookup into the test's own directory, and Write then puts files in either place.
 */
#include "dialogs/support/ImportFixture.h"

#include <sys/stat.h>

#include "platform/WinIni.h"

void ImportTest::SetUp() {
  GroupDbTest::SetUp();
  mkdir(ForeignDir().c_str(), 0700);
  SetWinIniPathForTesting(dir.File("win.ini"));
}

void ImportTest::TearDown() {
  SetWinIniPathForTesting("");
  GroupDbTest::TearDown();
}

std::string ImportTest::Write(const std::string& name, const std::vector<std::string>& lines) const {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // The name home/win.ini loses its first five characters and becomes win.ini in the home
  // directory; a plain newsrc goes to the foreign directory.
  std::string path = name.rfind("home/", 0) == 0 ? dir.File(name.substr(5)) : ForeignDir() + name;
  WriteWholeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
  return path;
}

std::vector<std::string> ImportTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
  return texts;
}
