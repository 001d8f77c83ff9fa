/*
 * Checks how records of varying length are stored as chains of 512-byte blocks in a BlkFile.
 * OStreamFile writes a record and yields its head block number, which IStreamFile needs to read it
 * back; the helpers wrap this pair, and Block and Used look at the raw blocks and the space taken.
 * A rewrite goes to fresh blocks, the head is replaced on closing, and the old blocks are released
 * by a later flush, so an interrupted or abandoned writer leaves the old record readable.
 * OStreamStore and IStreamStore put standard streams on top.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/store/LittleEndian.h"
#include "database/store/MessagePump.h"
#include "database/store/StreamFile.h"
#include "database/store/StreamStore.h"
#include "support/TempDir.h"
#include "foundation/XError.h"

namespace {

// Repeats every 251 bytes, which does not divide 512, so neighbouring blocks differ and a swapped
// block is noticed. With seed 3, byte 0 is 3 and byte 512 is (3584 + 3) % 251 = 73.
std::string Pattern(std::size_t n, int seed = 3) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 251);
  return s;
}

// Pieces of 1000 bytes fit the 16-bit count and do not line up with 512-byte blocks, so single
// writes cross block borders.
void WriteAll(OStreamFile& w, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    auto k = static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size() - done, 1000));
    w.Write(bytes.data() + done, k);
    done += k;
  }
}

// Head 0 starts a new record. The returned head is the handle by which the record is found again.
std::int32_t Store(BlkFile& file, const std::string& bytes, std::int32_t head = 0) {
  OStreamFile w(file, head);
  WriteAll(w, bytes);
  w.Close();
  return w.Head();
}

// Reads until a call returns 0, which marks the end of the record. The 700-byte buffer makes reads
// straddle blocks.
std::string ReadRecord(BlkFile& file, std::int32_t head) {
  IStreamFile r(file, head);
  std::string out;
  char buf[700];
  for (std::uint16_t n; (n = r.Read(buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

// On a failed read the test is marked as failed and the caller gets a zeroed block.
BlkFileBlk Block(BlkFile& file, std::int32_t b) {
  BlkFileBlk blk{};
  EXPECT_TRUE(file.ReadBlock(b, blk)) << b;
  return blk;
}

std::int32_t Used(BlkFile& file) {
  std::int32_t size, used, needed;
  file.GetStats(size, used, needed);
  return used;
}

// True for n = 0, which the 504-byte record relies on because it leaves no padding.
bool AllZero(const std::uint8_t* p, std::size_t n) {
  return std::all_of(p, p + n, [](std::uint8_t b) { return b == 0; });
}

class StreamFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.File("outbox.dat"); }
  TempDir dir;
};

}  // namespace

TEST_F(StreamFileTest, SmallRecordsLiveInTheirHeadBlock) {
  BlkFile file(Path());
  // The head block holds the length at offset 0 and data from offset 8, so 512 - 8 = 504 bytes is
  // the most that fits inline.
  for (std::size_t n : {0u, 1u, 504u}) {
    std::string data = Pattern(n);
    std::int32_t head = Store(file, data);
    BlkFileBlk blk = Block(file, head);
    EXPECT_EQ(GetLE32(blk.bytes), n);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(blk.bytes) + 8, n), data);
    EXPECT_TRUE(AllZero(blk.bytes + 8 + n, 504 - n));
    EXPECT_EQ(ReadRecord(file, head), data);
  }
  EXPECT_EQ(Used(file), 3 * 512);
}

TEST_F(StreamFileTest, LargerRecordsListTheirDataBlocksInIndexBlocks) {
  struct Case {
    std::size_t length;
    std::int32_t blocks;    // occupied, head and index blocks included
    std::int32_t estimate;
  } cases[] = {{505, 2, 1024}, {64512, 127, 65024}, {64513, 129, 66048}};
  // The head lists up to 126 data blocks (504 / 4). 64512 bytes are exactly 126 blocks, plus the
  // head 127; one byte more needs a 127th data block and an index block, giving 129. The estimate
  // is the block count times 512.
  for (const Case& c : cases) {
    std::string path = dir.File("r" + std::to_string(c.length));
    BlkFile file(path);
    std::string data = Pattern(c.length);
    OStreamFile w(file);
    ASSERT_EQ(w.Head(), 2);
    WriteAll(w, data);
    w.CloseAndFlush();
    EXPECT_EQ(w.GetSpaceEstimate(), c.estimate);
    EXPECT_EQ(Used(file), c.blocks * 512);
    BlkFileBlk head = Block(file, 2);
    EXPECT_EQ(GetLE32(head.bytes), c.length);
    // For 505 bytes this is 1, for 64512 it is 126, and for 64513 the cap turns 128 into 126.
    const std::int32_t inHead = std::min<std::int32_t>(c.blocks - 1, 126);
    for (std::int32_t e = 0; e < inHead; ++e) EXPECT_EQ(GetLE32s(head.bytes + 8 + 4 * e), 3 + e);
    EXPECT_TRUE(AllZero(head.bytes + 8 + 4 * inHead, 504 - 4 * static_cast<std::size_t>(inHead)));
    // Data block k holds bytes k * 512 ... and nothing past the length.
    BlkFileBlk first = Block(file, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first.bytes), std::min<std::size_t>(512, c.length)),
              data.substr(0, 512));
    EXPECT_EQ(ReadRecord(file, 2), data);
  }
  // The 127th data block (129) comes before the second index block (130).
  BlkFile file(dir.File("r64513"));
  BlkFileBlk head = Block(file, 2);
  // Offset 4 of the head links to the next index block, whose own entries also start at offset 8.
  EXPECT_EQ(GetLE32s(head.bytes + 4), 130);
  BlkFileBlk index = Block(file, 130);
  EXPECT_TRUE(AllZero(index.bytes, 8));
  EXPECT_EQ(GetLE32s(index.bytes + 8), 129);
  EXPECT_TRUE(AllZero(index.bytes + 12, 500));
  BlkFileBlk last = Block(file, 129);
  // Bytes 0 to 64511 fill the first 126 data blocks, so this block holds byte 64512 alone.
  EXPECT_EQ(last.bytes[0], static_cast<std::uint8_t>(Pattern(64513)[64512]));
  EXPECT_TRUE(AllZero(last.bytes + 1, 511));
}

TEST_F(StreamFileTest, LeavingTheInlineFormMovesTheBytesIntoTheFirstDataBlock) {
  BlkFile file(Path());
  std::string data = Pattern(505);
  OStreamFile w(file);
  w.Write(data.data(), 504);
  // The 505th byte no longer fits inline. The head must then hold one block number and zeros, with
  // none of the earlier inline bytes left behind.
  w.Write(data.data() + 504, 1);
  w.Close();
  EXPECT_EQ(ReadRecord(file, w.Head()), data);
  BlkFileBlk head = Block(file, w.Head());
  EXPECT_EQ(GetLE32s(head.bytes + 8), 3);
  EXPECT_TRUE(AllZero(head.bytes + 12, 500));
}

TEST_F(StreamFileTest, ImpossibleHeadsReadAsEmptyRecords) {
  BlkFile file(Path());
  std::int32_t head = Store(file, Pattern(100));
  BlkFileBlk blk = Block(file, head);
  file.WriteBlock(5, blk);  // the file now ends after block 5
  // Blocks 0 to 5 make a file of 3072 bytes, and a length equal to that is already refused.
  PutLE32s(blk.bytes, 6 * 512);  // not below the file's size
  file.WriteBlock(4, blk);
  PutLE32s(blk.bytes, -5);
  file.WriteBlock(5, blk);
  // Block 1 is a map, 4 and 5 carry the bad lengths, and 4097 and 99 lie past the end.
  for (std::int32_t b : {0, 1, 4, 5, 4097, 99}) {
    IStreamFile r(file, b);
    char c;
    EXPECT_EQ(r.Length(), 0) << b;
    EXPECT_EQ(r.Read(&c, 1), 0) << b;
  }
}

TEST_F(StreamFileTest, AnUnreadableDataBlockEndsTheRecordThere) {
  BlkFile file(Path());
  std::string data = Pattern(1500);
  std::int32_t head = Store(file, data);
  BlkFileBlk blk = Block(file, head);
  // The three data block numbers sit at offsets 8, 12 and 16; this overwrites the middle one.
  PutLE32s(blk.bytes + 8 + 4, 1);  // the second data block is said to be a map
  file.WriteBlock(head, blk);
  IStreamFile r(file, head);
  EXPECT_EQ(r.Length(), 1500);
  char buf[2000];
  EXPECT_EQ(r.Read(buf, 2000), 512);
  // The length starts as the stored 1500 and is cut to what could be read once the bad block is
  // met.
  EXPECT_EQ(r.Length(), 512);
  EXPECT_EQ(std::string(buf, 512), data.substr(0, 512));
  EXPECT_EQ(r.Read(buf, 10), 0);
}

TEST_F(StreamFileTest, ARewriteKeepsTheHeadAndFreesTheOldBlocksOnlyAfterTheNewHead) {
  BlkFile file(Path());
  std::string oldData = Pattern(2000, 1), newData = Pattern(700, 2);
  std::int32_t head = Store(file, oldData);
  // Settles the first record, so that the later counts show the effect of the rewrite alone.
  file.Flush();
  EXPECT_EQ(Used(file), 5 * 512);  // head and 4 data blocks (3 .. 6)
  {
    OStreamFile w(file, head);
    EXPECT_EQ(w.Head(), head);
    WriteAll(w, newData);
    // The head on file still lists the old blocks until Close, so a reader sees the old record
    // while the writer is at work.
    EXPECT_EQ(ReadRecord(file, head), oldData);  // still whole while writing
    w.Close();
  }
  EXPECT_EQ(ReadRecord(file, head), newData);
  BlkFileBlk blk = Block(file, head);
  EXPECT_EQ(GetLE32s(blk.bytes + 8), 7);  // fresh blocks, not the old ones
  EXPECT_EQ(GetLE32s(blk.bytes + 12), 8);
  // Head, four old data blocks and two new ones. After the flush the head and blocks 7 and 8
  // remain, and block 3 is free to be allocated again.
  EXPECT_EQ(Used(file), 7 * 512);  // the old blocks wait for the flush
  file.Flush();
  EXPECT_EQ(Used(file), 3 * 512);
  EXPECT_EQ(file.AllocBlock(), 3);
}

TEST_F(StreamFileTest, AnAbandonedWriterLeavesTheOldRecordAndTakesNothing) {
  BlkFile file(Path());
  std::string oldData = Pattern(1200);
  std::int32_t head = Store(file, oldData);
  file.Flush();
  const std::int32_t used = Used(file);
  {
    OStreamFile w(file, head);
    WriteAll(w, Pattern(3000, 9));
    w.Abandon();
  }
  { OStreamFile w(file, head); WriteAll(w, Pattern(3000, 9)); }  // destroyed unclosed
  { OStreamFile w(file); WriteAll(w, Pattern(3000, 9)); }        // a new record too
  // Released blocks can wait for a flush, so the space is compared after one.
  file.Flush();
  EXPECT_EQ(Used(file), used);
  EXPECT_EQ(ReadRecord(file, head), oldData);
}

TEST_F(StreamFileTest, DeleteFreesTheWholeChainAndFreeChainKeepsTheHead) {
  BlkFile file(Path());
  std::int32_t a = Store(file, Pattern(70000));
  std::int32_t b = Store(file, Pattern(3000));
  // The head block stays allocated, so Delete can still be called on b afterwards.
  StreamFile::FreeChain(file, b);
  // 70000 bytes take 137 data blocks, 126 listed in the head and 11 in one index block.
  EXPECT_EQ(Used(file), (139 + 1) * 512);  // a: head, 137 data, 1 index; b: its head
  StreamFile::Delete(file, a);
  StreamFile::Delete(file, b);
  StreamFile::Flush(file);
  EXPECT_EQ(Used(file), 0);
}

namespace {
struct CountingPump : MessagePump {
  void PumpWaitingMessages() override { ++calls; }
  int calls = 0;
};
}  // namespace

TEST_F(StreamFileTest, CopyWritesTheSameBytesIntoAnotherFile) {
  BlkFile source(Path());
  BlkFile target(dir.File("outdat.tmp"));
  CountingPump pump;
  InstallMessagePump(&pump);
  std::int32_t empty = Store(source, "");
  std::int32_t full = Store(source, Pattern(3000));
  std::int32_t large = Store(source, Pattern(100000));
  std::int32_t estimate = 0;
  IStreamFile r1(source, empty);
  std::int32_t copyEmpty = StreamFile::Copy(r1, target, estimate);
  EXPECT_EQ(estimate, 512);
  IStreamFile r2(source, full);
  std::int32_t copyFull = StreamFile::Copy(r2, target, estimate);
  // Six data blocks and a head. The estimate describes this copy alone; added to the previous one
  // it would be 8 * 512.
  EXPECT_EQ(estimate, 7 * 512);
  EXPECT_EQ(pump.calls, 1);  // after each piece of up to 64 blocks
  IStreamFile r3(source, large);
  std::int32_t copyLarge = StreamFile::Copy(r3, target, estimate);
  // The installed pointer refers to a local object, so it is taken out before that object goes out
  // of scope.
  InstallMessagePump(nullptr);
  // 100000 bytes at up to 32768 a piece make four calls on top of the earlier one.
  EXPECT_EQ(pump.calls, 5);
  EXPECT_EQ(ReadRecord(target, copyLarge), Pattern(100000));
  EXPECT_EQ(ReadRecord(target, copyEmpty), "");
  EXPECT_EQ(ReadRecord(target, copyFull), Pattern(3000));
}

TEST_F(StreamFileTest, StreamsCarryARecordAndTellTheRecordPosition) {
  BlkFile file(Path());
  OStreamFile w(file);
  {
    OStreamStore out(w);
    out << "Subject\tAuthor\r\n" << 42 << " lines\r\n";
    EXPECT_LT(w.Length(), 26);  // buffered until flushed
    out << std::string(1000, 'x');
    out.flush();
    EXPECT_EQ(w.Length(), 1026);
  }
  w.CloseAndFlush();
  IStreamFile r(file, w.Head());
  IStreamStore in(r);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Subject\tAuthor\r");
  // The position counts bytes of the record, not what the stream has buffered: 16 for the first
  // line with its line end, then 2 more for the number.
  EXPECT_EQ(static_cast<long>(in.tellg()), 16);
  int n = 0;
  in >> n;
  EXPECT_EQ(static_cast<long>(in.tellg()), 18);
  EXPECT_EQ(n, 42);
  std::string rest((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(rest.size(), 8u + 1000u);
}

TEST_F(StreamFileTest, AnUnbufferedOutputStreamWritesEachCharacter) {
  BlkFile file(Path());
  OStreamFile w(file);
  OStreamStore out(w);
  // Without a buffer the characters reach the record at once, so the length is 3 with no flush.
  out.rdbuf()->pubsetbuf(nullptr, 0);
  out << "abc";
  EXPECT_EQ(w.Length(), 3);
  w.Close();
  EXPECT_EQ(ReadRecord(file, w.Head()), "abc");
}

TEST_F(StreamFileTest, AFullDiskDuringARewriteLeavesTheStoredRecord) {
  std::string oldData = Pattern(1000);
  std::int32_t head;
  {
    // Closed again before the disk is limited, so the old record is already stored when the
    // rewrite starts.
    BlkFile file(Path());
    head = Store(file, oldData);
    file.Flush();
  }
  std::string text = RunOnFullDisk(4 * 512, [&] {  // room for four new blocks
    BlkFile file(Path());
    OStreamFile w(file, head);
    OStreamStore out(w);
    out << Pattern(100000, 5);
    out.flush();
    w.CloseAndFlush();
  });
  EXPECT_EQ(text, "Unable to write database file " + Path() + " (No space left  on device).");
  BlkFile file(Path());
  EXPECT_EQ(ReadRecord(file, head), oldData);
  // The old record needs a head and two data blocks; blocks taken by the failed rewrite are not
  // counted as used after reopening.
  EXPECT_EQ(Used(file), 3 * 512);
}
