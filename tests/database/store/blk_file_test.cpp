/*
 * Exercises BlkFile, which hands out 512-byte blocks and tracks them in bit maps inside the same
 * file, by comparing its results with raw file images. Block 0 is the master map, with one bit for
 * each full region. A region is a map block followed by 4095 data blocks: block 1 maps 2 to 4096,
 * block 4097 maps those from 4098 on. Allocating and freeing change only the maps in memory; Flush
 * or closing writes them, so tests do one of these before they look at map blocks on disk.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "database/store/BlkFile.h"
#include "platform/IoFaults.h"
#include "support/TempDir.h"
#include "foundation/XError.h"

namespace {

// One value in all 512 bytes lets a test identify a block by any byte of it.
BlkFileBlk Filled(std::uint8_t value) {
  BlkFileBlk blk;
  std::fill(std::begin(blk.bytes), std::end(blk.bytes), value);
  return blk;
}

// The 512 bytes of block b of a file image.
std::vector<std::uint8_t> BlockOf(const std::vector<std::uint8_t>& file, std::size_t b) {
  // The file must hold at least b + 1 blocks, as the range is not checked; callers compare the
  // image size first where it may be short.
  return std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(b * 512),
                                   file.begin() + static_cast<std::ptrdiff_t>((b + 1) * 512));
}

// A map block holding bits 0 .. n-1.
std::vector<std::uint8_t> MapWithFirst(std::size_t n) {
  std::vector<std::uint8_t> map(512, 0);
  // Bits run from the lowest of each byte upwards: n = 10 gives 0xFF, 0x03 and zeros. In a region
  // map bit i stands for the region's data block i, so in region 0 it is block i + 2.
  for (std::size_t i = 0; i < n; ++i) map[i / 8] |= static_cast<std::uint8_t>(1u << (i % 8));
  return map;
}

class BlkFileTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.File("0000002A.DAT"); }
  std::vector<std::uint8_t> Image() const { return ReadWholeFile(Path()); }

  // Allocates and writes n blocks, each filled with its number's low byte.
  static std::vector<std::int32_t> AllocWrite(BlkFile& file, int n) {
    std::vector<std::int32_t> blocks;
    for (int i = 0; i < n; ++i) {
      std::int32_t b = file.AllocBlock();
      // Only the low byte fits, so block 258 is filled with 2, the same as block 2. Tests that
      // tell blocks apart by content stay below 256.
      file.WriteBlock(b, Filled(static_cast<std::uint8_t>(b)));
      blocks.push_back(b);
    }
    return blocks;
  }

  TempDir dir;
};

}  // namespace

TEST_F(BlkFileTest, FirstBlockOfANewFileIsTwoAndFlushWritesBothMaps) {
  BlkFile file(Path());
  EXPECT_EQ(file.GetFileSize(), 0);
  std::int32_t b = file.AllocBlock();
  EXPECT_EQ(b, 2);
  EXPECT_EQ(FileLength(Path()), 0);  // nothing is written by allocating
  file.WriteBlock(b, Filled(0xAB));
  file.Flush();
  std::vector<std::uint8_t> image = Image();
  // Three blocks: the master map, the map of region 0 and block 2. The master map is all zero
  // because region 0 still has free blocks.
  ASSERT_EQ(image.size(), 1536u);
  EXPECT_EQ(BlockOf(image, 0), std::vector<std::uint8_t>(512, 0));
  EXPECT_EQ(BlockOf(image, 1), MapWithFirst(1));
  EXPECT_EQ(BlockOf(image, 2), std::vector<std::uint8_t>(512, 0xAB));
  EXPECT_EQ(file.GetFileSize(), 1536);
  EXPECT_EQ(file.GetFileName(), Path());
}

TEST_F(BlkFileTest, MapBlocksAndBlocksPastTheEndAreNotValid) {
  BlkFile file(Path());
  // Written without being allocated, which makes the file 4099 blocks long. Validity depends only
  // on position: 2 and 4096 count as valid though nothing allocated them, while 4097 is the map of
  // region 1 and 4099 lies past the end.
  file.WriteBlock(4098, Filled(1));
  for (std::int32_t b : {0, 1, 4097, 4099, -3}) EXPECT_FALSE(file.IsValidBlock(b)) << b;
  for (std::int32_t b : {2, 4096, 4098}) EXPECT_TRUE(file.IsValidBlock(b)) << b;
  BlkFileBlk blk;
  EXPECT_FALSE(file.ReadBlock(4097, blk));
  EXPECT_FALSE(file.ReadBlock(0, blk));
  ASSERT_TRUE(file.ReadBlock(4098, blk));
  EXPECT_EQ(blk.bytes[511], 1);
}

TEST_F(BlkFileTest, AFullRegionIsMarkedInTheMasterMapUntilABlockIsFreed) {
  BlkFile file(Path());
  // Exactly the data blocks of region 0. The next allocation has to step over 4097, the map block,
  // and returns 4098.
  std::vector<std::int32_t> blocks = AllocWrite(file, 4095);
  EXPECT_EQ(blocks.front(), 2);
  EXPECT_EQ(blocks.back(), 4096);
  EXPECT_EQ(file.AllocBlock(), 4098);  // the next region
  file.Flush();
  std::vector<std::uint8_t> image = Image();
  EXPECT_EQ(BlockOf(image, 0), MapWithFirst(1));
  EXPECT_EQ(BlockOf(image, 1), MapWithFirst(4095));  // bit 4095 stays 0
  // Freeing one block must also clear the region's bit in the master map; otherwise the search
  // would go on passing region 0 by and never find block 100.
  file.FreeBlock(100);
  file.Flush();
  image = Image();
  EXPECT_EQ(BlockOf(image, 0), std::vector<std::uint8_t>(512, 0));
  EXPECT_EQ(file.AllocBlock(), 100);
}

TEST_F(BlkFileTest, MapsAreReadBackWhenTheFileIsOpenedAgain) {
  {
    BlkFile file(Path());
    AllocWrite(file, 3);  // 2, 3, 4
    file.FreeBlock(3);
    file.Flush();
  }
  BlkFile file(Path());
  // The freed 3 comes first, then 5, because 4 is still marked as used in the map read from disk.
  EXPECT_EQ(file.AllocBlock(), 3);
  EXPECT_EQ(file.AllocBlock(), 5);
}

TEST_F(BlkFileTest, ClosingAfterChangesWritesTheMaps) {
  {
    BlkFile file(Path());
    AllocWrite(file, 2);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(BlockOf(Image(), 1), MapWithFirst(2));
  BlkFile file(Path());
  EXPECT_EQ(file.AllocBlock(), 4);
}

TEST_F(BlkFileTest, ClosingCutsTheFileAfterItsLastUsedBlock) {
  BlkFile file(Path());
  std::vector<std::int32_t> blocks = AllocWrite(file, 10);  // 2 .. 11
  // Brings the file to 12 blocks on disk, so that closing has something to cut.
  file.Flush();
  file.FreeBlock(11);
  file.FreeBlock(10);
  // A hole in the middle does not shorten the file. The last used block is 9, so ten blocks
  // remain, and 5 is the first to be handed out again.
  file.FreeBlock(5);
  file.Close();
  EXPECT_EQ(FileLength(Path()), 10 * 512);  // blocks 0 .. 9
  file.Reopen(Path());
  EXPECT_EQ(file.AllocBlock(), 5);
}

TEST_F(BlkFileTest, ARegionLeftEmptyAtTheEndLosesItsMapBlockToo) {
  {
    BlkFile file(Path());
    AllocWrite(file, 4096);  // region 0 full, 4098 in region 1
    file.Flush();
    file.FreeBlock(4098);
    // Leaves 2999 as the last used block, with 4098 already free. The file ends there, so the map
    // block 4097 goes too, and 2 to 2999 are the 2998 used blocks counted below.
    for (std::int32_t b = 3000; b <= 4096; ++b) file.FreeBlock(b);
  }
  EXPECT_EQ(FileLength(Path()), 3000 * 512);
  BlkFile file(Path());
  std::int32_t fileSize, used, needed;
  file.GetStats(fileSize, used, needed);
  EXPECT_EQ(used, 2998 * 512);
}

TEST_F(BlkFileTest, ClosingWithoutWritesKeepsTheLength) {
  {
    BlkFile file(Path());
    AllocWrite(file, 5);
    file.Flush();
    file.FreeBlock(6);
    file.FreeBlock(5);
    file.Flush();
  }
  // The writes above set the size-changed flag, so that file was trimmed.
  EXPECT_EQ(FileLength(Path()), 5 * 512);
  std::vector<std::uint8_t> image = Image();
  // Adds seven empty blocks behind the five of the trimmed file, which only a trim on closing
  // would remove.
  image.resize(12 * 512, 0);  // free blocks at the end
  WriteWholeFile(Path(), image);
  {
    BlkFile file(Path());
    BlkFileBlk blk;
    // Reading alone must not cause a trim, so the length stays at 12 blocks.
    EXPECT_TRUE(file.ReadBlock(4, blk));
  }
  EXPECT_EQ(FileLength(Path()), 12 * 512);
  {
    BlkFile file(Path());
    file.FreeBlock(4);  // closing writes the maps, and that write trims
  }
  EXPECT_EQ(FileLength(Path()), 4 * 512);
  EXPECT_EQ(BlockOf(Image(), 1), MapWithFirst(2));
}

TEST_F(BlkFileTest, StatsCountUsedBlocksMapBlocksAndTheMaster) {
  BlkFile file(Path());
  // Starts at -1 so that the zeros expected below must have been set by GetStats.
  std::int32_t fileSize = -1, used = -1, needed = -1;
  EXPECT_EQ(file.GetStats(fileSize, used, needed), 0);
  EXPECT_EQ(fileSize, 0);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(needed, 0);
  std::vector<std::int32_t> blocks = AllocWrite(file, 6);
  file.FreeBlock(blocks[1]);
  // Six blocks are written and one is freed, leaving five in use. With one region map and the
  // master that makes 7 * 512 = 3584, while the file itself is still eight blocks long.
  EXPECT_EQ(file.GetStats(fileSize, used, needed), 5 * 512 + 512 + 512);
  EXPECT_EQ(fileSize, 8 * 512);
  EXPECT_EQ(used, 5 * 512);
}

TEST_F(BlkFileTest, ARegionTheMasterMapThinksFreeButIsFullIsSkipped) {
  std::vector<std::uint8_t> image(3 * 512, 0);
  std::vector<std::uint8_t> full = MapWithFirst(4095);
  // Region 0's own map says full while the master map, all zero, says it has room. Allocation must
  // believe the region map, move on to 4098 and set the missing master bit.
  std::copy(full.begin(), full.end(), image.begin() + 512);
  WriteWholeFile(Path(), image);
  BlkFile file(Path());
  EXPECT_EQ(file.AllocBlock(), 4098);
  file.Flush();
  EXPECT_EQ(BlockOf(Image(), 0), MapWithFirst(1));
}

TEST_F(BlkFileTest, StrayBitsPastTheLimitAreNotCountedNorKept) {
  std::vector<std::uint8_t> image(3 * 512, 0);
  // Bit 4095 would stand for block 4097, which is the next map and not a data block. It must
  // neither count as used nor survive the flush.
  image[512 + 511] = 0x80;  // bit 4095 of region 0's map
  image[100] = 0xFF;        // bits 800..807 of the master map
  WriteWholeFile(Path(), image);
  BlkFile file(Path());
  EXPECT_EQ(file.AllocBlock(), 2);
  file.Flush();
  EXPECT_EQ(BlockOf(Image(), 1), MapWithFirst(1));
  std::int32_t fileSize, used, needed;
  file.GetStats(fileSize, used, needed);
  EXPECT_EQ(used, 512);
}

TEST_F(BlkFileTest, WhenEveryRegionIsFullAllocationIsAnInternalError) {
  // With 512 master bits set no region is left to search, so the master block alone is enough of a
  // file for this case.
  std::vector<std::uint8_t> image = MapWithFirst(512);
  WriteWholeFile(Path(), image);
  BlkFile file(Path());
  try {
    file.AllocBlock();
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Internal error [016.008.00438]");
  }
}

TEST_F(BlkFileTest, AFullDiskFailsTheWriteAndLeavesTheFlushedFile) {
  {
    BlkFile file(Path());
    // Blocks 2 and 3 behind the two maps make a file of 4 * 512 bytes.
    AllocWrite(file, 2);
    file.Flush();
  }
  const std::vector<std::uint8_t> before = Image();
  std::string text = RunOnFullDisk(2 * 512, [&] {  // room for blocks 4 and 5
    BlkFile file(Path());
    std::int32_t sizeBefore = file.GetFileSize();
    std::vector<std::int32_t> blocks;
    try {
      AllocWrite(file, 10);
    } catch (const XError&) {
      // The recorded size stays where the last good write left it.
      if (file.GetFileSize() != 6 * 512 || sizeBefore != 4 * 512) throw XError(1, -1, "size moved");
      throw;
    }
  });
  EXPECT_EQ(text, "Unable to write database file " + Path() + " (No space left  on device).");
  std::vector<std::uint8_t> after = Image();
  // Also keeps BlockOf within the image in the loop below.
  ASSERT_GE(after.size(), before.size());
  for (std::size_t b : {2u, 3u}) EXPECT_EQ(BlockOf(after, b), BlockOf(before, b)) << b;
  // The blocks in use before are still marked so.
  BlkFile file(Path());
  // Which block comes next is left open, since it depends on how much of the maps reached the
  // disk.
  std::int32_t next = file.AllocBlock();
  EXPECT_NE(next, 2);
  EXPECT_NE(next, 3);
}

// Reads that walk forward are served from blocks read ahead of them; a
// write in between must show in what the walk reads next, whichever way
// it was written.
TEST_F(BlkFileTest, BlocksReadAheadNeverHideALaterWrite) {
  {
    BlkFile file(Path());
    AllocWrite(file, 200);
    file.Flush();
  }
  for (bool single : {true, false}) {
    SCOPED_TRACE(single ? "WriteBlock" : "WriteBlocks");
    BlkFile file(Path());
    BlkFileBlk blk;
    // Walks forward from 2 to 19 so that blocks further on may already be held in memory when
    // block 30 is written.
    for (std::int32_t b = 2; b < 20; ++b) ASSERT_TRUE(file.ReadBlock(b, blk));
    // The two rounds use different values because the second finds 0xEE from the first already in
    // block 30; only 0xDD proves that its own write is seen. A stale block 30 in the first round
    // would read as 30.
    const BlkFileBlk changed = Filled(single ? 0xEE : 0xDD);
    if (single) {
      file.WriteBlock(30, changed);
    } else {
      BlkFileBlk two[2] = {changed, changed};
      file.WriteBlocks(30, 2, two);
    }
    for (std::int32_t b = 20; b < 40; ++b) {
      ASSERT_TRUE(file.ReadBlock(b, blk));
      const bool written = b == 30 || (!single && b == 31);
      EXPECT_EQ(blk.bytes[0], written ? changed.bytes[0] : static_cast<std::uint8_t>(b)) << b;
    }
  }
}

// A read-ahead that the disk refuses is no verdict on the blocks asked for:
// they are read on their own, and only a refusal of those counts.
TEST_F(BlkFileTest, AFailedReadAheadFallsBackToTheBlocksAskedFor) {
  {
    BlkFile file(Path());
    AllocWrite(file, 100);
    file.Flush();
  }
  BlkFile file(Path());
  BlkFileBlk blk;
  // Done before the plan is armed, so that the read of block 3 continues a forward walk and is the
  // first one to meet the fault.
  ASSERT_TRUE(file.ReadBlock(2, blk));
  durable::IoFaultPlan plan;
  plan.FailNth(durable::IoOp::kRead, 1, EIO);  // the window that block 3 starts
  {
    durable::IoFaultScope scope(plan);
    ASSERT_TRUE(file.ReadBlock(3, blk));
    EXPECT_EQ(blk.bytes[0], 3);
    // One refused read for the window and one for block 3 alone. The refused window is not counted
    // as a read error, as the check after the scope shows.
    EXPECT_EQ(plan.Count(durable::IoOp::kRead), 2);
  }
  EXPECT_EQ(file.ReadErrors(), 0u);
  std::uint8_t run[4 * 512];
  // With the fault gone, a run of four blocks arrives in order: block 4 + k starts at byte k * 512
  // of the buffer.
  ASSERT_TRUE(file.ReadBlocks(4, 4, run));
  for (int k = 0; k < 4; ++k) EXPECT_EQ(run[k * 512], 4 + k);
}
