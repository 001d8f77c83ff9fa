/*
 * Checks how a path text is split into directory, name and extension, how single parts are
 * replaced, and how a path is told to be a file, a directory or neither. The splitting and setting
 * tests work on text alone, so their paths need not exist, while the null directory test compares
 * with the current directory of the process. The tests of Kind need real entries, so their fixture
 * makes a fresh directory under /tmp before the body and removes it with its contents afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/FilePath.h"

namespace {

struct SplitCase {
  const char* path;
  const char* dir;
  const char* name;
  const char* ext;
};

class FilePathSplitTest : public testing::TestWithParam<SplitCase> {};

// The extension starts at the last dot and includes it, so archive.tar.gz gives "archive.tar" and
// ".gz". A dot that opens the name starts no extension, which keeps ".newsrc" and ".." whole as
// names. Joining DriveDir and NameExt must give back the text unchanged.
TEST_P(FilePathSplitTest, SplitsIntoDirNameAndExt) {
  const SplitCase& c = GetParam();
  FilePath p(c.path);
  EXPECT_EQ(p.Path(), c.path);
  EXPECT_EQ(p.Dir(), c.dir);
  EXPECT_EQ(p.Name(), c.name);
  EXPECT_EQ(p.Ext(), c.ext);
  EXPECT_EQ(p.Drive(), "");
  EXPECT_FALSE(p.HasDrive());
  EXPECT_EQ(p.HasName(), *c.name != '\0');
  EXPECT_EQ(p.HasDriveOrDir(), *c.dir != '\0');
  EXPECT_EQ(p.DriveDir() + p.NameExt(), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FilePathSplitTest,
    testing::Values(SplitCase{"/home/u/news/vorel.ini", "/home/u/news/", "vorel", ".ini"},
                    SplitCase{"vorel.ini", "", "vorel", ".ini"},
                    SplitCase{"/home/u/", "/home/u/", "", ""},
                    SplitCase{"/", "/", "", ""},
                    SplitCase{"", "", "", ""},
                    SplitCase{"archive.tar.gz", "", "archive.tar", ".gz"},
                    SplitCase{"dir.d/README", "dir.d/", "README", ""},
                    SplitCase{"/home/u/.newsrc", "/home/u/", ".newsrc", ""},
                    SplitCase{"../x", "../", "x", ""},
                    SplitCase{"a/..", "a/", "..", ""},
                    // No DOS widths: long names and extensions are kept whole.
                    SplitCase{"/a/very-long-file-name.extension", "/a/", "very-long-file-name",
                              ".extension"}));

TEST(FilePathTest, NullTextIsEmptyAndLongPathsAreKept) {
  FilePath p(static_cast<const char*>(nullptr));
  EXPECT_EQ(p.Path(), "");
  std::string longPath = "/" + std::string(300, 'd') + "/" + std::string(200, 'n') + ".txt";
  p.Set(longPath);
  EXPECT_EQ(p.Path(), longPath);
  EXPECT_EQ(p.Name(), std::string(200, 'n'));
}

TEST(FilePathTest, SettingAPartKeepsTheOthers) {
  FilePath p("/news/spool/art.txt");
  p.SetName("other");
  EXPECT_EQ(p.Path(), "/news/spool/other.txt");
  p.SetExt("log");
  EXPECT_EQ(p.Path(), "/news/spool/other.log");
  // A null extension takes the dot away as well, whereas "log" above was given one.
  p.SetExt(nullptr);
  EXPECT_EQ(p.Path(), "/news/spool/other");
  p.SetNameExt("GROUPS.DAT");
  EXPECT_EQ(p.Path(), "/news/spool/GROUPS.DAT");
  EXPECT_EQ(p.Ext(), ".DAT");
  p.SetDir("/tmp");
  EXPECT_EQ(p.Path(), "/tmp/GROUPS.DAT");
  p.SetDir("");
  EXPECT_EQ(p.Path(), "GROUPS.DAT");
  // An empty text means no directory to SetDir but "./" to SetDriveDir.
  p.SetDriveDir("");
  EXPECT_EQ(p.Path(), "./GROUPS.DAT");
  p.SetDrive("C:");
  EXPECT_EQ(p.Path(), "./GROUPS.DAT");
  p.SetName(nullptr);
  EXPECT_EQ(p.Path(), "./.DAT");
}

TEST(FilePathTest, NullDirectoryIsTheCurrentOne) {
  // With a null buffer getcwd allocates the text itself, so it has to be released with free once
  // it has been copied.
  char* cwd = getcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  // In the root directory the separator is already there, and a second one would make "//x.ini".
  std::string expected = std::string(cwd) + (std::string(cwd) == "/" ? "" : "/") + "x.ini";
  std::free(cwd);
  FilePath p("x.ini");
  p.SetDir(nullptr);
  EXPECT_EQ(p.Path(), expected);
}

TEST(FilePathTest, WildcardsAreSeenInTheNameOnly) {
  EXPECT_TRUE(FilePath("/a/*.txt").HasWildcards());
  EXPECT_TRUE(FilePath("a?.txt").HasWildcards());
  EXPECT_FALSE(FilePath("/a*/b.txt").HasWildcards());
}

class FilePathKindTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
    char pattern[] = "/tmp/filepath_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  // remove_all deletes symbolic links without following them, so the link that points back to dir_
  // causes no loop.
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string dir_;
};

TEST_F(FilePathKindTest, TellsFilesFromRealDirectories) {
  std::string file = dir_ + "/article.txt";
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is examined.
  std::ofstream(file) << "x";
  std::string fifo = dir_ + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory_symlink(dir_, dir_ + "/link");

  EXPECT_EQ(FilePath(file).Kind(), FilePath::kFile);
  EXPECT_EQ(FilePath(dir_).Kind(), FilePath::kDirectory);
  EXPECT_EQ(FilePath(dir_ + "/").Kind(), FilePath::kDirectory);
  EXPECT_EQ(FilePath(dir_ + "/link/").Kind(), FilePath::kDirectory);
  // Neither a file nor a directory counts as nothing.
  EXPECT_EQ(FilePath(fifo).Kind(), FilePath::kNothing);
  EXPECT_EQ(FilePath(file + "/").Kind(), FilePath::kNothing);
  EXPECT_EQ(FilePath(dir_ + "/missing").Kind(), FilePath::kNothing);
  EXPECT_EQ(FilePath("").Kind(), FilePath::kNothing);
}

}  // namespace
