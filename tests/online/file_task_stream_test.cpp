// The temporary file of an outgoing part: a fresh private name in the home
// directory, written, rewound and read back, and gone with its stream.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "online/FileTaskStream.h"
#include "support/TempDir.h"

namespace {

class FileTaskStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.Path().c_str());
  }
  void TearDown() override { ParamTable::ResetForTesting(); }

  void Touch(const std::string& name) {
    const int fd = ::open(HomeFilePath(name.c_str()).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }

  TempDir dir_;
};

TEST_F(FileTaskStreamTest, TheFirstFreeNameInTheHomeDirectory) {
  EXPECT_EQ(TempFileName(), dir_.Path() + "TMP1.$$$");
  Touch("TMP1.$$$");
  ASSERT_EQ(::mkdir(HomeFilePath("TMP2.$$$").c_str(), 0700), 0);
  ASSERT_EQ(::symlink("nowhere", HomeFilePath("TMP3.$$$").c_str()), 0);  // dangling, still taken
  EXPECT_EQ(TempFileName(), dir_.Path() + "TMP4.$$$");
}

TEST_F(FileTaskStreamTest, WrittenRewoundReadBackAndRemoved) {
  std::string path;
  std::string text;
  for (int i = 0; i < 700; ++i) text += "Line " + std::to_string(i) + " of the part\r\n";
  {
    FileTaskStream part;
    ASSERT_TRUE(part.good());
    path = part.Path();
    EXPECT_EQ(path, dir_.Path() + "TMP1.$$$");
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(S_ISREG(st.st_mode));

    part << text << std::flush;
    part.seekg(0);
    ASSERT_TRUE(part.good());
    // Read back the way the socket sends a stream: 1024 bytes at a time
    // until the end-of-file state is set.
    std::string back;
    char chunk[1024];
    while (!part.eof()) {
      part.read(chunk, sizeof chunk);
      back.append(chunk, static_cast<std::size_t>(part.gcount()));
    }
    EXPECT_EQ(back, text);

    FileTaskStream second;
    EXPECT_EQ(second.Path(), dir_.Path() + "TMP2.$$$");
  }
  EXPECT_FALSE(FileExists(path));
  EXPECT_FALSE(FileExists(dir_.Path() + "TMP2.$$$"));
}

TEST_F(FileTaskStreamTest, RewritingAfterARewindReplacesFromTheStart) {
  FileTaskStream part;
  part << "first text";
  part.seekp(0);
  part << "FIRST";
  part.seekg(0);
  std::string back((std::istreambuf_iterator<char>(part)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, "FIRST text");
}

// A full disk must show as a bad stream, which the posting task reports.
TEST_F(FileTaskStreamTest, AFailedWriteLeavesTheStreamBad) {
  const std::string outcome = RunWithFileSizeLimit(4096, [] {
    FileTaskStream part;
    part << std::string(10000, 'x');
    part.seekg(0);
    if (part.fail()) throw XError(0, -1, "bad");
  });
  EXPECT_EQ(outcome, "bad");
}

// When every name is taken the last one is tried, and it may be a link that
// someone planted: the file it points at is neither written nor removed.
TEST_F(FileTaskStreamTest, NeverCreatedThroughALinkNorOverAFile) {
  for (int n = 1; n < 32766; ++n) Touch("TMP" + std::to_string(n) + ".$$$");
  const std::string victim = dir_.Path() + "victim";
  WriteWholeFile(victim, {'k', 'e', 'e', 'p'});
  const std::string last = HomeFilePath("TMP32766.$$$");
  ASSERT_EQ(::symlink(victim.c_str(), last.c_str()), 0);
  {
    FileTaskStream part;
    EXPECT_TRUE(part.bad());
    EXPECT_EQ(part.Path(), last);
    part << "overwrite";
  }
  EXPECT_EQ(ReadWholeFile(victim), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p'}));
  struct stat st;
  EXPECT_EQ(::lstat(last.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(FileExists(HomeFilePath("TMP1.$$$")));  // nor is anyone else's file removed
}

}  // namespace
