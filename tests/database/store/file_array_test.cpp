/*
 * Exercises FileArray, an array of fixed-size records kept in a file, on real files in a temporary
 * directory. TestRec and its RecordTraits specialisation supply an 8-byte record with a set byte
 * layout, while the char tests use one-byte records so that file content reads as text. Several
 * tests write through the array and then compare the raw bytes from ReadWholeFile, which checks
 * the stored form without relying on the decoder. Failures show up in two ways: a read that cannot
 * be satisfied returns false, and a failed write raises XError.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/store/FileArray.h"
#include "database/store/LittleEndian.h"
#include "support/TempDir.h"
#include "foundation/XError.h"

namespace {

// An 8-byte record: i32, u16, u16.
struct TestRec {
  std::int32_t key = 0;
  std::uint16_t a = 0;
  std::uint16_t b = 0;
  bool operator==(const TestRec&) const = default;
};

}  // namespace

// An explicit specialisation has to be declared before any use that would instantiate it, so this
// stands ahead of the first FileArray<TestRec>.
template <>
struct RecordTraits<TestRec> {
  // Has to match the end of the last field: b starts at offset 6 and takes 2 bytes, giving 8.
  static constexpr std::uint16_t kSize = 8;
  static void Encode(const TestRec& r, std::uint8_t* out) {
    PutLE32s(out, r.key);
    PutLE16(out + 4, r.a);
    PutLE16(out + 6, r.b);
  }
  static void Decode(const std::uint8_t* in, TestRec& r) {
    r.key = GetLE32s(in);
    r.a = GetLE16(in + 4);
    r.b = GetLE16(in + 6);
  }
  // Orders by key alone, so two records with equal keys compare as 0 even where operator== finds a
  // or b different. Comparing rather than subtracting avoids overflow for keys far apart.
  static int Compare(const TestRec& x, const TestRec& y) {
    return x.key < y.key ? -1 : x.key > y.key ? 1 : 0;
  }
};

namespace {

class FileArrayTest : public ::testing::Test {
 protected:
  TempDir dir;
};

std::vector<char> Bytes(const std::string& text) { return std::vector<char>(text.begin(), text.end()); }

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

TEST_F(FileArrayTest, MissingFileIsCreatedEmpty) {
  FileArray<TestRec> file(dir.File("new.idx"));
  EXPECT_TRUE(file.IsOpen());
  EXPECT_EQ(file.GetCount(), 0);
  EXPECT_TRUE(FileExists(dir.File("new.idx")));
}

TEST_F(FileArrayTest, RecordsAreStoredLittleEndianFieldByField) {
  {
    // The inner scope destroys the writer before the raw bytes are examined, and the read further
    // down goes through a second object.
    FileArray<TestRec> file(dir.File("recs"));
    file.Write(0, TestRec{0x01020304, 0x0506, 0x0708});
    file.Write(1, TestRec{-2, 0xFFFF, 1});
  }
  EXPECT_EQ(ReadWholeFile(dir.File("recs")),
            (std::vector<std::uint8_t>{4, 3, 2, 1, 6, 5, 8, 7, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0}));
  FileArray<TestRec> file(dir.File("recs"));
  TestRec r;
  ASSERT_TRUE(file.Read(1, r));
  EXPECT_EQ(r, (TestRec{-2, 0xFFFF, 1}));
  EXPECT_EQ(file.Compare(TestRec{1, 0, 0}, TestRec{2, 0, 0}), -1);
}

TEST_F(FileArrayTest, ReadingAtTheCountFailsQuietlyAndAPartialRecordIsNotCounted) {
  // The 21 bytes hold two whole records and 5 bytes over.
  WriteWholeFile(dir.File("recs"), std::vector<std::uint8_t>(8 * 2 + 5, 0x11));
  FileArray<TestRec> file(dir.File("recs"));
  EXPECT_EQ(file.GetCount(), 2);
  TestRec r;
  EXPECT_TRUE(file.Read(1, r));
  EXPECT_EQ(file.CachedPosition(), 2);
  EXPECT_FALSE(file.Read(2, r));
  // A failed read leaves the cached position unknown instead of at 2; the read of record 0 after
  // it shows the array is still usable.
  EXPECT_EQ(file.CachedPosition(), FileArrayBase::kUnknownPosition);
  EXPECT_TRUE(file.Read(0, r));
}

TEST_F(FileArrayTest, AFailedBulkReadLeavesTheRecordsUntouched) {
  FileArray<TestRec> file(dir.File("recs"));
  TestRec recs[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  file.WriteN(0, recs, 2);
  TestRec out[3] = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
  // Both requests run past the two stored records. The second wants records 1 and 2, and although
  // 1 exists it must not be delivered alone.
  EXPECT_FALSE(file.ReadRange(0, 3, out));
  EXPECT_FALSE(file.ReadN(1, out, 2));
  for (const TestRec& r : out) EXPECT_EQ(r, (TestRec{9, 9, 9}));
  EXPECT_TRUE(file.ReadAll(0, out));
  EXPECT_EQ(out[1], recs[1]);
  EXPECT_EQ(out[2], (TestRec{9, 9, 9}));
}

TEST_F(FileArrayTest, InsertMovesRecordsUpInChunksAndAppendsAtTheCount) {
  // 70,000 one-byte records: three chunks of at most 0x7E00 bytes move.
  std::string content;
  for (int i = 0; i < 70000; ++i) content += static_cast<char>('a' + i % 26);
  FileArray<char> file(dir.File("names"));
  std::vector<char> bytes = Bytes(content);
  file.WriteTail(0, bytes.data(), static_cast<std::int32_t>(bytes.size()));
  file.Insert(5, '#');
  file.Insert(file.GetCount(), '$');
  file.Insert(0, '^');
  std::string expected = "^" + content.substr(0, 5) + "#" + content.substr(5) + "$";
  EXPECT_EQ(Text(ReadWholeFile(dir.File("names"))), expected);
}

TEST_F(FileArrayTest, WriteTailAndTheStateBlockCutTheFile) {
  FileArray<char> file(dir.File("idx"));
  std::vector<char> ten = Bytes("0123456789");
  file.WriteTail(0, ten.data(), 10);
  std::vector<char> two = Bytes("ab");
  // Two records written at 3 replace the old records 3 to 9, so ten bytes become 3 + 2 = 5.
  file.WriteTail(3, two.data(), 2);
  EXPECT_EQ(Text(ReadWholeFile(dir.File("idx"))), "012ab");
  file.WriteBytesTail(4, "XYZ", 3);
  EXPECT_EQ(Text(ReadWholeFile(dir.File("idx"))), "012aXYZ");
  // Returns the bytes from offset 2 to the end, 7 - 2 = 5, and leaves the file positioned there.
  // The ReadBytes calls continue from that point, taking 3 and then 2 bytes, so one more byte
  // fails.
  EXPECT_EQ(file.SeekTail(2), 5);
  char buf[5] = {};
  EXPECT_TRUE(file.ReadBytes(buf, 3));
  EXPECT_EQ(std::string(buf, 3), "2aX");
  EXPECT_TRUE(file.ReadBytes(buf, 2));
  EXPECT_EQ(std::string(buf, 2), "YZ");
  EXPECT_FALSE(file.ReadBytes(buf, 1));
  file.SetCount(2);
  EXPECT_EQ(file.GetCount(), 2);
  // Growing again fills with zeros; the bytes cut by the first SetCount do not come back.
  file.SetCount(4);
  EXPECT_EQ(ReadWholeFile(dir.File("idx")), (std::vector<std::uint8_t>{'0', '1', 0, 0}));
}

TEST_F(FileArrayTest, WritingAFileThatCouldNotBeOpenedRaisesTheWriteFailure) {
  std::string path = dir.File("missing/dir/recs");
  FileArray<TestRec> file(path);
  EXPECT_FALSE(file.IsOpen());
  TestRec r;
  EXPECT_FALSE(file.Read(0, r));
  try {
    file.Write(0, r);
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Code(), 0x100401B4u);
    EXPECT_EQ(e.Text(), "Unable to write database file " + path +
                            " (No such file or no space left on device).");
  }
}

TEST_F(FileArrayTest, AFullDiskFailsTheWriteAndKeepsWhatWasThere) {
  std::vector<std::uint8_t> before(100, 'x');
  WriteWholeFile(dir.File("recs"), before);
  std::string text = RunOnFullDisk(20, [&] {
    FileArray<char> file(dir.File("recs"));
    std::vector<char> more(64, 'y');
    file.WriteN(100, more.data(), 64);
  });
  EXPECT_EQ(text, "Unable to write database file " + dir.File("recs") + " (No space left  on device).");
  std::vector<std::uint8_t> after = ReadWholeFile(dir.File("recs"));
  // Part of the failed append may remain, so the size has only a lower bound and just the first
  // 100 bytes are compared.
  ASSERT_GE(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
}
