/*
 * Checks that replacing a database file through FileTransaction either happens completely or
 * leaves the target alone. A test writes a temporary with WriteTemp, then calls Commit with the
 * target path and optionally a backup name, and looks at the files left in the directory. The
 * fixture points the global ParamTable at its temporary directory, because the temporary and the
 * backup are given as bare names and resolved there. Faults come from missing paths, a simulated
 * full disk and an injected I/O plan.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/store/FileArray.h"
#include "database/store/FileTransaction.h"
#include "support/TempDir.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "platform/IoFaults.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string Content(const std::string& path) {
  std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

class FileTransactionTest : public ::testing::Test {
 protected:
  // The table is global state, so it is reset before being opened on this test's directory. The
  // assertion stops a test whose bare file names would resolve somewhere else.
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
    ASSERT_EQ(HomeFilePath("x"), dir.File("x"));
  }
  // Runs before the fixture's members are destroyed, so the table is reset while the directory
  // object still exists.
  void TearDown() override { ParamTable::ResetForTesting(); }

  // A temporary written through a record file, as the database does.
  static void WriteTemp(const FileTransBase& trans, const std::string& text) {
    // The array is local, so it is destroyed before the caller goes on to Commit.
    FileArray<char> file(trans.TempPath());
    std::vector<char> bytes(text.begin(), text.end());
    file.WriteTail(0, bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }

  TempDir dir;
};

}  // namespace

TEST_F(FileTransactionTest, CommitPutsTheTemporaryInPlace) {
  WriteWholeFile(dir.File("GROUPS.IDX"), Bytes("old"));
  FileTransaction<FileArray<char>> trans("GRPIDX.TMP");
  EXPECT_EQ(trans.TempPath(), dir.File("GRPIDX.TMP"));
  WriteTemp(trans, "new");
  // A null backup name commits without keeping the old target. The result is the path of the file
  // now in place.
  EXPECT_EQ(trans.Commit(dir.File("GROUPS.IDX"), nullptr), dir.File("GROUPS.IDX"));
  EXPECT_TRUE(trans.IsCommitted());
  EXPECT_EQ(Content(dir.File("GROUPS.IDX")), "new");
  EXPECT_FALSE(FileExists(dir.File("GRPIDX.TMP")));
}

TEST_F(FileTransactionTest, CommitKeepsTheOldTargetAsBackupReplacingAnOlderOne) {
  WriteWholeFile(dir.File("GROUPS.DAT"), Bytes("current"));
  WriteWholeFile(dir.File("GROUPS.BAK"), Bytes("older"));
  {
    FileTransaction<FileArray<char>> trans("GRPDAT.TMP");
    WriteTemp(trans, "next");
    trans.Commit(dir.File("GROUPS.DAT"), "GROUPS.BAK");
  }
  EXPECT_EQ(Content(dir.File("GROUPS.DAT")), "next");
  EXPECT_EQ(Content(dir.File("GROUPS.BAK")), "current");
  // The backup is built under this intermediate name and then renamed over the older one, so
  // nothing may remain here after a commit.
  EXPECT_FALSE(FileExists(dir.File("GROUPS.BAK.new")));
  // The backup is a file of its own: the next commit does not touch it.
  WriteWholeFile(dir.File("GROUPS.DAT"), Bytes("rewritten in place"));
  EXPECT_EQ(Content(dir.File("GROUPS.BAK")), "current");
}

TEST_F(FileTransactionTest, WithoutATargetTheTemporarySimplyBecomesIt) {
  // With no current target there is nothing to back up, and the older backup has to stay rather
  // than be removed.
  WriteWholeFile(dir.File("GROUPS.BAK"), Bytes("older"));
  FileTransaction<FileArray<char>> trans("GRPDAT.TMP");
  WriteTemp(trans, "first");
  trans.Commit(dir.File("GROUPS.DAT"), "GROUPS.BAK");
  EXPECT_EQ(Content(dir.File("GROUPS.DAT")), "first");
  EXPECT_EQ(Content(dir.File("GROUPS.BAK")), "older");
}

TEST_F(FileTransactionTest, AnUncommittedTransactionRemovesItsTemporary) {
  WriteWholeFile(dir.File("0000002A.IDX"), Bytes("kept"));
  try {
    // Declared inside the try block so that unwinding destroys it, and with it the temporary,
    // before the checks below.
    FileTransaction<FileArray<char>> trans("0000002A.TID");
    WriteTemp(trans, "half");
    throw XError(1, -1, "interrupted");
  } catch (const XError&) {
  }
  EXPECT_FALSE(FileExists(dir.File("0000002A.TID")));
  EXPECT_EQ(Content(dir.File("0000002A.IDX")), "kept");
}

TEST_F(FileTransactionTest, AFailedRenameRaisesAndLeavesTheFilesInPlace) {
  std::string target = dir.File("no/such/dir/outbox.idx");
  // Declared outside the try block, so it is still alive after the failed commit and its temporary
  // can be inspected.
  FileTransaction<FileArray<char>> trans("outidx.tmp");
  WriteTemp(trans, "new");
  try {
    trans.Commit(target, "outbox.bak");
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Unable to write database file " + target +
                            " (No such file or no space left on device).");
  }
  EXPECT_FALSE(trans.IsCommitted());
  EXPECT_EQ(Content(trans.TempPath()), "new");
  EXPECT_FALSE(FileExists(dir.File("outbox.bak")));
}

TEST_F(FileTransactionTest, CommittingAMissingTemporaryRaisesAndKeepsTheTarget) {
  WriteWholeFile(dir.File("outbox.idx"), Bytes("old"));
  // No WriteTemp follows, so Commit finds no temporary. It has to fail before touching the target
  // or making a backup.
  FileTransaction<FileArray<char>> trans("outidx.tmp");
  EXPECT_THROW(trans.Commit(dir.File("outbox.idx"), "outbox.bak"), XError);
  EXPECT_EQ(Content(dir.File("outbox.idx")), "old");
  EXPECT_FALSE(FileExists(dir.File("outbox.bak")));
}

TEST_F(FileTransactionTest, AFullDiskWhileWritingTheTemporaryLeavesTheTarget) {
  WriteWholeFile(dir.File("GROUPS.IDX"), Bytes("the old index"));
  // The 5000 bytes exceed the room of 1000, so WriteTemp raises and Commit is not reached. That is
  // why the message names the temporary, and unwinding then removes it.
  std::string text = RunOnFullDisk(1000, [&] {
    FileTransaction<FileArray<char>> trans("GRPIDX.TMP");
    WriteTemp(trans, std::string(5000, 'n'));
    trans.Commit(dir.File("GROUPS.IDX"), "GROUPS.BAK");
  });
  EXPECT_EQ(text, "Unable to write database file " + dir.File("GRPIDX.TMP") +
                      " (No space left  on device).");
  EXPECT_EQ(Content(dir.File("GROUPS.IDX")), "the old index");
  EXPECT_FALSE(FileExists(dir.File("GRPIDX.TMP")));
  EXPECT_FALSE(FileExists(dir.File("GROUPS.BAK")));
}

namespace {

// Each step of a commit that fails raises the write failure naming the file
// of that step and leaves the target as it was; the older backup goes only
// for a complete backup of the current target.
TEST_F(FileTransactionTest, AFailingCommitStepKeepsTargetAndBackup) {
  using durable::IoOp;
  // The nth call of op fails; blamed is the file the error must name and backup the content
  // GROUPS.BAK must have afterwards. The first rename puts the backup in place and the second
  // replaces the target, so only a failure of the second finds "current" in the backup.
  struct Case {
    const char* what;
    IoOp op;
    int nth;
    const char* blamed;
    const char* backup;
  } cases[] = {
      {"sync of the temporary", IoOp::kSync, 1, "GRPIDX.TMP", "older"},
      // No hard links: the copy that replaces the link fails too.
      {"backup copy", IoOp::kWrite, 1, "GROUPS.BAK", "older"},
      {"backup rename", IoOp::kRename, 1, "GROUPS.BAK", "older"},
      {"rename over the target", IoOp::kRename, 2, "GROUPS.IDX", "current"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are written anew for each case, since the last one changes the backup.
    WriteWholeFile(dir.File("GROUPS.IDX"), Bytes("current"));
    WriteWholeFile(dir.File("GROUPS.BAK"), Bytes("older"));
    FileTransaction<FileArray<char>> trans("GRPIDX.TMP");
    WriteTemp(trans, "next");
    durable::IoFaultPlan plan;
    // The plan takes effect after WriteTemp, so the temporary's own writes are not counted and
    // write number 1 belongs to the backup copy.
    plan.FailNth(c.op, c.nth, EIO);
    // A failing link makes Commit fall back to copying; without this the copy's write would not be
    // reached.
    if (c.op == IoOp::kWrite) plan.FailNth(IoOp::kLink, 1, EXDEV);
    durable::IoFaultScope scope(plan);
    try {
      trans.Commit(dir.File("GROUPS.IDX"), "GROUPS.BAK");
      // Unlike FAIL, this does not return from the test, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const XError& e) {
      // Finding the text at position 0 means it is a prefix; the reason in parentheses is left
      // open.
      EXPECT_EQ(e.Text().rfind("Unable to write database file " + dir.File(c.blamed) + " (", 0), 0u)
          << e.Text();
    }
    EXPECT_FALSE(trans.IsCommitted());
    EXPECT_EQ(Content(dir.File("GROUPS.IDX")), "current");
    EXPECT_EQ(Content(dir.File("GROUPS.BAK")), c.backup);
    EXPECT_FALSE(FileExists(dir.File("GROUPS.BAK.new")));
  }
}

}  // namespace
