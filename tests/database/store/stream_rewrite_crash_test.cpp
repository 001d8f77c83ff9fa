// A record rewritten in place (the outbox does this) must survive the
// program stopping at any point: afterwards every record reads as its old or
// its new text, no block belongs to two records, and the maps on the disk
// call every block of a live record used, so that the next allocation cannot
// hand it out again.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "database/store/StreamFile.h"
#include "platform/IoFaults.h"
#include "support/TempDir.h"

namespace {

std::string Text(std::size_t n, int seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + static_cast<std::size_t>(seed) * 7) % 251);
  return s;
}

// Old and new sizes: growing and shrinking, across the inline form, one
// data block and a second index block.
const std::vector<std::pair<std::size_t, std::size_t>> kSizes = {
    {100, 5000}, {600, 50}, {3000, 70000}, {70000, 800}, {504, 505}, {20000, 20000}, {0, 1500},
};

std::string OldText(std::size_t j) { return Text(kSizes[j].first, static_cast<int>(j)); }
std::string NewText(std::size_t j) { return Text(kSizes[j].second, static_cast<int>(j) + 50); }

void Put(OStreamFile& w, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const auto k = static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size() - done, 4000));
    w.Write(bytes.data() + done, k);
    done += k;
  }
}

std::string Get(BlkFile& file, std::int32_t head) {
  IStreamFile r(file, head);
  std::string out;
  char buf[4096];
  for (std::uint16_t n; (n = r.Read(buf, sizeof buf)) > 0;) out.append(buf, n);
  return out;
}

// Whether the region map on the disk calls the block used.
bool MarkedOnDisk(const std::vector<std::uint8_t>& image, std::int32_t block) {
  const std::int32_t mapBlock = (block - 1) / kRegionBlocks * kRegionBlocks + 1;
  const std::int32_t bit = block - mapBlock - 1;
  const std::size_t at = static_cast<std::size_t>(mapBlock) * kBlkSize + static_cast<std::size_t>(bit / 8);
  return at < image.size() && ((image[at] >> (bit % 8)) & 1) != 0;
}

class StreamRewriteCrashTest : public ::testing::Test {
 protected:
  std::string Path() const { return dir.File("outbox.dat"); }

  void StoreOldRecords() {
    std::remove(Path().c_str());
    BlkFile file(Path());
    heads.clear();
    for (std::size_t j = 0; j < kSizes.size(); ++j) {
      OStreamFile w(file);
      Put(w, OldText(j));
      w.Close();
      heads.push_back(w.Head());
    }
    file.Flush();
    file.Close();
  }

  // The child's work: every record rewritten in place, one after another,
  // each made durable before the next, as the outbox does.
  void RewriteAll(bool backToOld = false) {
    BlkFile file(Path());
    for (std::size_t j = 0; j < heads.size(); ++j) {
      OStreamFile w(file, heads[j]);
      Put(w, backToOld ? OldText(j) : NewText(j));
      w.CloseAndFlush();
    }
    file.Close();
  }

  // Every record is whole, old or new; its blocks are its own and marked.
  void CheckFile(const std::string& when) {
    const std::vector<std::uint8_t> image = ReadWholeFile(Path());
    BlkFile file(Path());
    std::map<std::int32_t, std::size_t> owner;
    for (std::size_t j = 0; j < heads.size(); ++j) {
      const std::string now = Get(file, heads[j]);
      EXPECT_TRUE(now == OldText(j) || now == NewText(j))
          << when << ": record " << j << " reads " << now.size() << " bytes";
      std::vector<std::int32_t> blocks = StreamFile::ListChain(file, heads[j]);
      blocks.push_back(heads[j]);
      for (std::int32_t b : blocks) {
        auto [it, fresh] = owner.emplace(b, j);
        EXPECT_TRUE(fresh) << when << ": block " << b << " in records " << it->second << " and " << j;
        EXPECT_TRUE(MarkedOnDisk(image, b)) << when << ": block " << b << " of record " << j
                                            << " is free in the maps on the disk";
      }
    }
  }

  TempDir dir;
  std::vector<std::int32_t> heads;
};

TEST_F(StreamRewriteCrashTest, StoppedAtEveryCallLeavesEachRecordOldOrNew) {
  int stopAt = 1;
  for (;; ++stopAt) {
    StoreOldRecords();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      durable::IoFaultPlan plan;
      // Runs of blocks go one block per call, so a stop falls between any two.
      plan.ShortTransfers(kBlkSize).OnEveryCall([stopAt](const durable::IoCall&, int n) {
        if (n == stopAt) ::_exit(3);
      });
      durable::IoFaultScope scope(plan);
      RewriteAll();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    CheckFile("stopped at call " + std::to_string(stopAt));
    if (HasFailure()) break;
    if (WEXITSTATUS(status) == 0) break;
    ASSERT_EQ(WEXITSTATUS(status), 3);
    ASSERT_LT(stopAt, 5000);
  }
  EXPECT_GT(stopAt, 60);
  // The run that went through wrote every new text.
  BlkFile file(Path());
  for (std::size_t j = 0; j < heads.size(); ++j) EXPECT_EQ(Get(file, heads[j]), NewText(j)) << j;
}

TEST_F(StreamRewriteCrashTest, KilledAtRandomPointsLeavesEachRecordOldOrNew) {
  std::mt19937 random(20240611);
  StoreOldRecords();
  for (int round = 0; round < 40; ++round) {
    RunAndKillAfter(static_cast<long>(random() % 30000), [&] {
      for (bool back = false;; back = !back) RewriteAll(back);
    });
    CheckFile("round " + std::to_string(round));
    if (HasFailure()) break;
  }
}

}  // namespace
