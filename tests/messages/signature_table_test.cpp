/*
 * Checks a table of named signatures against the bytes of SIG.DAT and of the separate files in
 * which some signatures keep their text. Each test has a directory of its own, which
 * ParamTable::Open makes the home of the table. Changes stay in memory until Save, so a round trip
 * is proved by building a second table after the first has saved. Several tests look at the files
 * afterwards, because a save must not damage text that the table did not read in full.
 */
#include "messages/SignatureTable.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "platform/DosError.h"
#include "foundation/XError.h"
#include "platform/IoFaults.h"
#include "support/TempDir.h"

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class SignatureTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
  }
  void TearDown() override { ParamTable::ResetForTesting(); }

  std::string SigDat() const { return Text(ReadWholeFile(dir.File("SIG.DAT"))); }
  void PutSigDat(const std::string& text) { WriteWholeFile(dir.File("SIG.DAT"), Bytes(text)); }
  std::string Put(const char* name, const std::string& text) {
    WriteWholeFile(dir.File(name), Bytes(text));
    return dir.File(name);
  }
  // The kind starts at 99 and stays there for an unknown name, since GetText is then not called.
  // The marker text keeps a missing signature apart from an empty one.
  static std::string TextOf(SignatureTable& table, const char* name, std::uint16_t* kind = nullptr) {
    std::uint16_t k = 99;
    Signature* s = table.Find(name);
    std::string text = s ? s->GetText(k) : "<none>";
    if (kind) *kind = k;
    return text;
  }

  TempDir dir;
};

// Joe's text has no final line end, so the save adds one and the text read back is two bytes
// longer. A leading dot is doubled on disk and reduced again on loading, which keeps a line with a
// single dot from ending the record early.
TEST_F(SignatureTableTest, RecordsAreWrittenByteForByteAndReadBack) {
  const std::string file = Put("ann.sig", "Ann\r\n");
  {
    SignatureTable table;
    ASSERT_TRUE(table.Add(Signature("Joe", "-- \r\n.\r\nJoe\r\n.dots", "")));
    table.Save();
    EXPECT_EQ(SigDat(), "X-Signature: Joe\r\n\r\n-- \r\n..\r\nJoe\r\n..dots\r\n.\r\n");
    ASSERT_TRUE(table.Add(Signature("Ann", "", file)));
    table.Save();
  }
  SignatureTable table;
  EXPECT_EQ(TextOf(table, "JOE"), "-- \r\n.\r\nJoe\r\n.dots\r\n");
  std::uint16_t kind;
  EXPECT_EQ(TextOf(table, "ann", &kind), "Ann\r\n");
  EXPECT_EQ(kind, SIG_FILE_WRITABLE);
  // The file-backed record names its file and holds no text.
  const std::string all = SigDat();
  // A search instead of a full comparison, so the order of the two records in the file does not
  // matter.
  EXPECT_NE(all.find("X-Signature: Ann\r\nX-Signature-File: " + file + "\r\n\r\n.\r\n"),
            std::string::npos);
  std::vector<std::string> names;
  for (SignatureTableIter it(table); it.HasMore(); it.Next()) names.push_back(it.CurrentName());
  EXPECT_EQ(names.size(), 2u);
}

// JOE counts as a second Joe and is dropped. Eve's record lacks its last line end and the closing
// dot, yet it loads, with a line end added. Skipped records do not mark the table as changed, so
// loading alone causes no rewrite.
TEST_F(SignatureTableTest, LoadingKeepsTheFirstOfANameAndSkipsNamelessRecords) {
  PutSigDat(
      "X-Signature: Joe\r\n\r\nfirst\r\n.\r\n"
      "Subject: no name\r\n\r\nlost\r\n.\r\n"
      "X-Signature: JOE\r\n\r\nsecond\r\n.\r\n"
      "X-Signature: Eve\r\nX-Other: ignored\r\n\r\nlast line");
  SignatureTable table;
  EXPECT_EQ(TextOf(table, "joe"), "first\r\n");
  EXPECT_EQ(TextOf(table, "Eve"), "last line\r\n");
  EXPECT_EQ(table.InOrder().size(), 2u);
  EXPECT_FALSE(table.IsChanged());
}

TEST_F(SignatureTableTest, RenameAddAndRemove) {
  SignatureTable table;
  ASSERT_TRUE(table.Add(Signature("Joe", "j", "")));
  ASSERT_TRUE(table.Add(Signature("Ann", "a", "")));
  EXPECT_FALSE(table.Add(Signature("ANN", "x", "")));
  // A change of case alone is allowed: the new name matches the very record being renamed, and no
  // other.
  EXPECT_TRUE(table.Rename("Joe", "JOE"));
  EXPECT_EQ(table.Find("joe")->Name(), "JOE");
  EXPECT_FALSE(table.Rename("JOE", "Ann"));
  EXPECT_FALSE(table.Rename("Nobody", "X"));
  // Setting the text of an unknown name reports success, while a body file that does not exist is
  // refused.
  EXPECT_TRUE(table.SetText("Nobody", "t", ""));
  EXPECT_FALSE(table.SetText("Ann", "t", dir.File("missing.sig")));
  table.Remove("ann");
  EXPECT_EQ(table.Find("Ann"), nullptr);
  EXPECT_EQ(TextOf(table, "JOE"), "j");
}

// The LF of the file becomes CR LF in the text handed out. That difference must not count as an
// edit, or Save would try to write.
TEST_F(SignatureTableTest, UnchangedTableWritesNothing) {
  const std::string file = Put("a.sig", "old\n");
  PutSigDat("X-Signature: A\r\nX-Signature-File: " + file + "\r\n\r\n.\r\n");
  ::chmod(dir.File("SIG.DAT").c_str(), 0400);  // any write would now fail
  SignatureTable table;
  EXPECT_EQ(TextOf(table, "A"), "old\r\n");
  EXPECT_NO_THROW(table.Save());
  EXPECT_EQ(Text(ReadWholeFile(file)), "old\n");
}

// Body files: missing, cut on reading, LF line ends, a FIFO, and edits.
TEST_F(SignatureTableTest, BodyFilesAreReadSafelyAndNeverCutShort) {
  std::uint16_t kind;
  const std::string big = Put("big.sig", std::string(10000, 'x'));
  const std::string lf = Put("lf.sig", "one\ntwo\n");
  // The literal is split because a and f are hex digits and would otherwise become part of the
  // escape before them.
  const std::string z = Put("z.sig", "before\x1a" "after");
  const std::string fifo = dir.File("fifo.sig");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    SignatureTable table;
    ASSERT_TRUE(table.Add(Signature("Gone", "", dir.File("gone.sig"))));
    ASSERT_TRUE(table.Add(Signature("Big", "", big)));
    ASSERT_TRUE(table.Add(Signature("Lf", "", lf)));
    ASSERT_TRUE(table.Add(Signature("Z", "", z)));
    ASSERT_TRUE(table.Add(Signature("Fifo", "", fifo)));
    EXPECT_EQ(TextOf(table, "Gone", &kind), "");
    EXPECT_EQ(kind, SIG_FILE_MISSING);
    // Big comes back with 3,999 of its 10,000 characters, and Z ends before its byte 0x1a, so
    // writing either text back would lose the rest of the file.
    EXPECT_EQ(TextOf(table, "Big"), std::string(3999, 'x'));
    EXPECT_EQ(TextOf(table, "Lf"), "one\r\ntwo\r\n");
    EXPECT_EQ(TextOf(table, "Z"), "before");
    EXPECT_EQ(TextOf(table, "Fifo", &kind), "");  // returns at once
    EXPECT_EQ(kind, SIG_FILE_MISSING);
    table.Save();  // read texts are never written back
  }
  EXPECT_EQ(ReadWholeFile(big).size(), 10000u);
  EXPECT_EQ(Text(ReadWholeFile(lf)), "one\ntwo\n");
  EXPECT_EQ(Text(ReadWholeFile(z)), "before\x1a" "after");

  SignatureTable table;
  // Lf was read whole, so an edit may replace the file; Big and Z were cut on reading, and their
  // edits are refused below.
  ASSERT_TRUE(table.SetText("Lf", "edited\r\n", lf));
  table.Save();
  EXPECT_EQ(Text(ReadWholeFile(lf)), "edited\r\n");
  for (const char* name : {"Big", "Z"}) {
    SCOPED_TRACE(name);
    // A fresh table for each name gives Save one edit to write, so the error belongs to that name.
    SignatureTable edit;
    const std::string path = edit.Find(name)->FileName();
    ASSERT_TRUE(edit.SetText(name, "short", path));
    try {
      edit.Save();
      FAIL() << "a file longer than its signature was cut";
    } catch (const XError& e) {
      // Searching at position 0 alone makes this a test of the prefix and leaves the rest of the
      // message open.
      EXPECT_EQ(std::string(e.what()).rfind("Unable to write signature body file ", 0), 0u);
    }
  }
  EXPECT_EQ(ReadWholeFile(big).size(), 10000u);
  EXPECT_EQ(Text(ReadWholeFile(z)), "before\x1a" "after");
}

// Adding B changes the table, so Save has something to write; the text of A read before must still
// stay out of a.sig, as reading is no edit.
TEST_F(SignatureTableTest, ATextReadEarlierDoesNotOverwriteALaterChangeOfTheFile) {
  const std::string file = Put("a.sig", "first");
  SignatureTable table;
  EXPECT_EQ(TextOf(table, "x"), "<none>");
  ASSERT_TRUE(table.Add(Signature("A", "", file)));
  EXPECT_EQ(TextOf(table, "A"), "first");
  Put("a.sig", "changed by the user");
  ASSERT_TRUE(table.Add(Signature("B", "b", "")));
  table.Save();
  EXPECT_EQ(Text(ReadWholeFile(file)), "changed by the user");
}

// Each pass breaks one step of the save with a full-disk error: the write, the sync or the rename.
// The old SIG.DAT must survive, the temporary file must be gone, and the table must stay marked as
// changed, so the new record still counts as unsaved.
TEST_F(SignatureTableTest, FailedSaveKeepsTheOldFile) {
  PutSigDat("X-Signature: Old\r\n\r\nold\r\n.\r\n");
  for (durable::IoOp op : {durable::IoOp::kWrite, durable::IoOp::kSync, durable::IoOp::kRename}) {
    SignatureTable table;
    ASSERT_TRUE(table.Add(Signature("New", "new", "")));
    durable::IoFaultPlan plan;
    plan.FailNth(op, 1, ENOSPC);
    durable::IoFaultScope scope(plan);
    try {
      table.Save();
      FAIL() << "no error";
    } catch (const XError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Unable to write signature file " + dir.File("SIG.DAT") + " (" +
                    DosErrorText(DosErrorFromErrno(ENOSPC)) + ").");
    }
    EXPECT_EQ(SigDat(), "X-Signature: Old\r\n\r\nold\r\n.\r\n");
    EXPECT_TRUE(table.IsChanged());
    EXPECT_FALSE(FileExists(dir.File("SIG.TMP")));
  }
}

}  // namespace
