/*
 * Checks file replacement, copying and removal while injected faults make single system calls
 * fail, fall short or stop the process. A test fills an IoFaultPlan and puts it in force with an
 * IoFaultScope, often in a block of its own so that later calls run undisturbed. The main rule
 * under test is that the target holds the old or the new bytes in full, whichever step goes wrong.
 * Each test works in a temporary directory of its own.
 */
#include "platform/DurableFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "platform/IoFaults.h"

namespace {

using durable::IoFaultPlan;
using durable::IoFaultScope;
using durable::IoOp;

class DurableFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, since mkdtemp() puts the real name in place of the X's.
    char tmpl[] = "/tmp/durable-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const char* name) const { return dir_ + "/" + name; }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Counts the names in the directory but for "." and ".."; a hidden one such as ".tmp" counts
  // too, because 't' is above '.'.
  int Entries() const {
    int n = 0;
    DIR* d = ::opendir(dir_.c_str());
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.' || e->d_name[1] > '.';
    ::closedir(d);
    return n;
  }

  std::string dir_;
};

TEST_F(DurableFileTest, ShortAndInterruptedTransfersStillWriteEverything) {
  const std::string target = Path("a.ini");
  const std::string text(100000, 'x');
  IoFaultPlan plan;
  plan.ShortTransfers(7).InterruptTransfers();
  {
    IoFaultScope scope(plan);
    ASSERT_TRUE(durable::WriteFileReplacing(target, text).ok());
  }
  EXPECT_EQ(Read(target), text);
  // More than 1000 writes for 100000 bytes is under 100 bytes a call, which shows that the short
  // transfers were in force.
  EXPECT_GT(plan.Count(IoOp::kWrite), 1000);

  const int fd = durable::Open(target, O_RDWR);
  ASSERT_GE(fd, 0);
  {
    IoFaultScope scope(plan);
    ASSERT_TRUE(durable::PWriteAll(fd, "HELLO", 5, 10).ok());
    char back[5];
    ASSERT_TRUE(durable::PReadAll(fd, back, 5, 10).ok());
    EXPECT_EQ(std::string(back, 5), "HELLO");
  }
  char past[4];
  // Just 2 of the 4 bytes lie before the end at 100000, and a part read counts as a failure.
  EXPECT_EQ(durable::PReadAll(fd, past, 4, 99998).error(), EIO);  // the file ends first
  EXPECT_TRUE(durable::Close(fd).ok());
}

// Every failing step of a replacement reports its errno, leaves the old file
// byte for byte and no temporary behind.
TEST_F(DurableFileTest, FailedReplacementKeepsTheOldFile) {
  struct Case {
    const char* what;
    IoOp op;
    int error;
    bool diskFull;
  } cases[] = {
      {"open", IoOp::kOpen, EACCES, false},  {"write", IoOp::kWrite, EIO, false},
      {"disk full", IoOp::kWrite, ENOSPC, true}, {"sync", IoOp::kSync, EIO, false},
      {"close", IoOp::kClose, EIO, false},   {"rename", IoOp::kRename, EXDEV, false},
  };
  const std::string target = Path("settings.ini");
  for (const Case& c : cases) {
    for (bool namedTemp : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (namedTemp ? " (named temporary)" : ""));
      Put(target, "old contents\r\n");
      IoFaultPlan plan;
      if (c.diskFull) plan.DiskFullAfter(5);
      else plan.FailNth(c.op, 1, c.error);
      IoFaultScope scope(plan);
      const durable::IoResult r =
          durable::WriteFileReplacing(target, "new contents that do not fit\r\n",
                                      namedTemp ? Path("settings.tmp") : std::string());
      EXPECT_EQ(r.error(), c.error);
      EXPECT_EQ(Read(target), "old contents\r\n");
      // The one entry is the target itself; a temporary left behind would make it 2.
      EXPECT_EQ(Entries(), 1);
    }
  }
}

TEST_F(DurableFileTest, DirectorySyncFailureIsReported) {
  const std::string target = Path("x.dat");
  IoFaultPlan plan;
  plan.FailNth(IoOp::kSyncDir, 1, EIO);
  IoFaultScope scope(plan);
  EXPECT_EQ(durable::WriteFileReplacing(target, "abc").error(), EIO);
  EXPECT_EQ(durable::CreateSynced(Path("marker"), "m").error(), 0);  // only the first one fails
}

TEST_F(DurableFileTest, CopiesAndLinks) {
  Put(Path("src"), "source bytes");
  Put(Path("dst"), "old copy");
  {
    IoFaultPlan plan;
    plan.DiskFullAfter(3);
    IoFaultScope scope(plan);
    // Space runs out after 3 of the 12 bytes, so the copy breaks off on its way.
    EXPECT_EQ(durable::CopyReplacing(Path("src"), Path("dst")).error(), ENOSPC);
  }
  EXPECT_EQ(Read(Path("dst")), "old copy");
  EXPECT_FALSE(durable::Exists(Path("dst.new")));

  ASSERT_TRUE(durable::CopyReplacing(Path("src"), Path("dst")).ok());
  EXPECT_EQ(Read(Path("dst")), "source bytes");
  EXPECT_EQ(durable::CopyReplacing(Path("missing"), Path("dst")).error(), ENOENT);
  // With true as third argument a missing source counts as empty, so the old copy gives way to a
  // file of length 0.
  ASSERT_TRUE(durable::CopyReplacing(Path("missing"), Path("dst"), true).ok());
  EXPECT_EQ(durable::FileLength(Path("dst")), 0);

  {
    IoFaultPlan plan;
    plan.FailNth(IoOp::kLink, 1, EXDEV);  // no hard links here: a copy serves
    IoFaultScope scope(plan);
    ASSERT_TRUE(durable::LinkOrCopy(Path("src"), Path("copy")).ok());
  }
  EXPECT_EQ(Read(Path("copy")), "source bytes");
  EXPECT_FALSE(durable::LinkOrCopy(Path("src"), Path("copy")).ok());  // never over a name

  EXPECT_TRUE(durable::Remove(Path("copy")).ok());
  EXPECT_TRUE(durable::Remove(Path("copy")).ok());  // already gone is no failure
  EXPECT_FALSE(durable::Exists(Path("copy")));
  // -1 tells a missing file from an empty one, which has length 0.
  EXPECT_EQ(durable::FileLength(Path("copy")), -1);
}

// A process stopped at any step of a replacement leaves the old or the new
// file, never a mixture.
TEST_F(DurableFileTest, StoppedAtAnyStepLeavesOldOrNew) {
  const std::string target = Path("groups.dat");
  const std::string oldText(3000, 'o'), newText(5000, 'n');
  // Each round stops the child one call later, until it finishes before its stop and exits with 0.
  // A temporary left by one round may still be there in the next, which must cope with it.
  for (int stopAt = 1;; ++stopAt) {
    Put(target, oldText);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IoFaultPlan plan;
      plan.ShortTransfers(1000).OnEveryCall([stopAt](const durable::IoCall&, int n) {
        // _exit() runs no destructors, so nothing is tidied up, as when a process is killed. The 3
        // keeps this stop apart from a failed write, which gives 1.
        if (n == stopAt) ::_exit(3);
      });
      IoFaultScope scope(plan);
      ::_exit(durable::WriteFileReplacing(target, newText, Path("groups.tmp")).ok() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string now = Read(target);
    EXPECT_TRUE(now == oldText || now == newText) << "stopped at call " << stopAt;
    if (WEXITSTATUS(status) == 0) {
      EXPECT_EQ(now, newText);
      // Makes sure that several steps were really stopped at before the end.
      EXPECT_GT(stopAt, 5);
      break;
    }
    ASSERT_EQ(WEXITSTATUS(status), 3);
    ASSERT_LT(stopAt, 100);
  }
}

}  // namespace
