/*
 * Checks the helpers that add or strip a trailing slash, turn arbitrary text into a file name, and
 * report the working directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/PathHelpers.h"

namespace {

TEST(PathHelpersTest, AddBackslashAppendsOneSlashWhereMissing) {
  // An empty path means the current directory; a bare "/" would turn it into the root.
  EXPECT_EQ(AddBackslash(""), "./");
  EXPECT_EQ(AddBackslash("/home/u/news"), "/home/u/news/");
  EXPECT_EQ(AddBackslash("/home/u/news/"), "/home/u/news/");
  EXPECT_EQ(AddBackslash("/"), "/");
  EXPECT_EQ(AddBackslash("news"), "news/");
  // Foreign DOS paths of the import keep their own endings.
  EXPECT_EQ(AddBackslash("C:"), "C:");
  EXPECT_EQ(AddBackslash("C:\\WINVN\\"), "C:\\WINVN\\");
}

TEST(PathHelpersTest, StripTrailingSlashRemovesOneButKeepsTheRoot) {
  EXPECT_EQ(StripTrailingSlash(""), "");
  EXPECT_EQ(StripTrailingSlash("/home/u/"), "/home/u");
  EXPECT_EQ(StripTrailingSlash("/home/u//"), "/home/u/");
  EXPECT_EQ(StripTrailingSlash("C:\\NEWS\\"), "C:\\NEWS");
  EXPECT_EQ(StripTrailingSlash("/home/u"), "/home/u");
  EXPECT_EQ(StripTrailingSlash("/"), "/");
}

TEST(PathHelpersTest, MakeFileNameSafeReplacesEverythingOutsideTheSafeSet) {
  const std::string safe = "_^$~!#%&-{}@`'()09azAZ";
  EXPECT_EQ(MakeFileNameSafe(safe), safe);
  // Replacement is one for one, so ": " becomes "!!" and the length is kept. As '!' is itself in
  // the safe set, a second pass changes nothing, but different names can end up equal.
  EXPECT_EQ(MakeFileNameSafe("re: part 1.2"), "re!!part!1!2");
  EXPECT_EQ(MakeFileNameSafe("../etc/passwd"), "!!!etc!passwd");
  EXPECT_EQ(MakeFileNameSafe("a\\b*c?\"<>|\t\xE9"), "a!b!c!!!!!!!");
  EXPECT_EQ(MakeFileNameSafe(std::string("a\0b", 3)), "a!b");
  EXPECT_EQ(MakeFileNameSafe(""), "");
}

TEST(PathHelpersTest, CurrentDirPathEndsInASlash) {
  char pattern[] = "/tmp/path_helpers_test_XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // The system reports the working directory with symbolic links resolved, so the expected path
  // must be resolved too, in case /tmp is a link.
  std::string dir = std::filesystem::canonical(pattern).string();
  auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  std::string current = CurrentDirPath();
  // Going back comes before the removal and the check, so the process is not left in a deleted
  // directory, even when the check fails.
  std::filesystem::current_path(before);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(current, dir + "/");
}

}  // namespace
