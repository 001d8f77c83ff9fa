// An article store killed at any moment (intake, deletes, bodies stored and
// rewritten), or stopped by a full disk, keeps either its old or its new
// state: every record its index names is whole, and no block belongs to two
// records or is free on disk while in use.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/store/LittleEndian.h"
#include "database/store/StreamFile.h"
#include "database/articles/support/ArticleDbBuilder.h"
#include "support/TempDir.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"

namespace {

constexpr std::uint32_t kGroup = 0x7;

std::string Body(std::size_t bytes, int seed) {
  std::string text = "Subject: body " + std::to_string(seed) + "\r\n\r\n";
  while (text.size() < bytes) text += "line " + std::to_string(seed) + " of " + std::to_string(text.size()) + "\r\n";
  return text;
}

void Store(ArticleFile& file, std::int32_t i, const std::string& text) {
  std::unique_ptr<OStreamFile> w = file.OpenBodyWriter(i);
  for (std::size_t done = 0; done < text.size();) {
    auto n = static_cast<std::uint16_t>(std::min<std::size_t>(text.size() - done, 4000));
    w->Write(text.data() + done, n);
    done += n;
  }
  file.StoreBody(i, std::move(w));
}

std::vector<OverviewArticle> Batch(std::uint32_t first, std::uint32_t count) {
  std::vector<OverviewArticle> out;
  for (std::uint32_t n = first; n < first + count; ++n) {
    OverviewArticle a;
    a.number = n;
    a.subject = "Subject " + std::to_string(n);
    out.push_back(a);
  }
  return out;
}

SetN Of(std::initializer_list<std::uint32_t> members) {
  SetN set;
  for (std::uint32_t m : members) set.Add(m);
  return set;
}

// The work, in steps that each end with the files in a settled state.
void RunScript(const std::function<void()>& afterStep) {
  ArticleFile file(nullptr, nullptr, kGroup);
  std::vector<std::function<void()>> steps = {
      [&] { AddArticles(file, Batch(1, 40), {3, 1, 5}); },
      [&] { file.Flush(); },
      [&] { Store(file, 0, Body(300, 1)); },
      [&] { Store(file, 1, Body(90000, 2)); },
      [&] { Store(file, 5, Body(5000, 3)); },
      [&] {
        file.SetReadSet(nullptr, true);
        file.SetKept(Of({7}), true);
        file.Flush();
      },
      [&] { Store(file, 1, Body(70000, 4)); },  // a body retrieved again
      [&] { file.DeleteArticles(Of({0, 2, 3, 9, 10, 11})); },
      [&] { file.ReplaceWithSavedNote(0, "/saved/file.bin", false, false); },
      [&] { Store(file, 0, Body(20000, 5)); },
      [&] { file.DeleteBody(0); },
      [&] { AddArticles(file, Batch(100, 30)); },
      [&] { file.Flush(); },
      [&] { Store(file, 40, Body(130000, 6)); },
      [&] { file.DeleteArticles(Of({1, 2, 20, 21, 22, 40})); },
      [&] {
        GroupProps props = file.GetGroupProps(false);
        props.selRetrieve = kSelOwn;
        props.sampleSize = 12;
        file.SetGroupProps(props);
      },
      [&] { file.RewriteHeaderOnly(0, false); },
      [&] { Store(file, 3, Body(600, 7)); },
  };
  for (auto& step : steps) {
    step();
    afterStep();
  }
}

// What the files say, read without an ArticleFile: the records with their
// DAT contents, and the state block.
struct RawState {
  bool exists = false;
  std::string records;
  std::string state;
  std::vector<std::uint32_t> heads;
};

RawState ReadRaw(const TempDir& dir) {
  RawState raw;
  const std::string idxPath = dir.File("00000007.IDX");
  if (!FileExists(idxPath)) return raw;
  raw.exists = true;
  const std::vector<std::uint8_t> idx = ReadWholeFile(idxPath);
  if (idx.size() < 32) return raw;
  const std::size_t count = std::min<std::size_t>(GetLE32(idx.data() + 8), idx.size() / 32);
  raw.state.assign(idx.begin() + static_cast<long>(count * 32), idx.end());
  if (count <= 1) return raw;
  BlkFile dat(dir.File("00000007.DAT"));
  for (std::size_t k = 1; k < count; ++k) {
    ArticleRec rec;
    RecordTraits<ArticleRec>::Decode(idx.data() + 32 * k, rec);
    raw.heads.push_back(rec.head);
    rec.head = 0;  // where a record lies is not part of the state
    std::uint8_t bytes[32];
    RecordTraits<ArticleRec>::Encode(rec, bytes);
    raw.records.append(reinterpret_cast<const char*>(bytes), 32);
    const std::string text = RecordText(dat, raw.heads.back());
    raw.records += std::to_string(text.size()) + ":" + text;
  }
  return raw;
}

// Every named record is whole, no block is used twice, and the maps on disk
// call every one of them used.
void ExpectSound(const TempDir& dir, const RawState& raw, const std::string& when) {
  if (raw.heads.empty()) return;
  BlkFile dat(dir.File("00000007.DAT"));
  const std::vector<std::uint8_t> bytes = ReadWholeFile(dir.File("00000007.DAT"));
  std::set<std::int32_t> seen;
  for (std::uint32_t head : raw.heads) {
    IStreamFile reader(dat, static_cast<std::int32_t>(head));
    EXPECT_EQ(static_cast<std::int32_t>(RecordText(dat, head).size()), reader.Length()) << when;
    EXPECT_GT(reader.Length(), 0) << when;
    for (std::int32_t b : RecordBlocks(dat, head)) {
      EXPECT_TRUE(seen.insert(b).second) << when << ": block " << b << " used twice";
      EXPECT_TRUE(MarkedUsedOnDisk(bytes, b)) << when << ": block " << b << " free on disk";
    }
  }
}

class ArticleStoreCrashTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
  }
  static void UseHome(const TempDir& dir) {
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
  }
};

}  // namespace

TEST_F(ArticleStoreCrashTest, KilledAtAnyPointLeavesTheOldOrTheNewState) {
  // The reference run: every settled state, and how long the work takes.
  std::set<std::string> records{""}, states;
  std::vector<RawState> settled;
  long micros;
  {
    TempDir timing;
    UseHome(timing);
    const auto start = std::chrono::steady_clock::now();
    RunScript([] {});
    micros = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                   std::chrono::steady_clock::now() - start).count());
  }
  TempDir reference;
  UseHome(reference);
  RunScript([&] {
    RawState raw = ReadRaw(reference);
    records.insert(raw.records);
    states.insert(raw.state);
    settled.push_back(raw);
  });
  // Closing saves the state of the last step.
  states.insert(ReadRaw(reference).state);
  records.insert(ReadRaw(reference).records);
  ASSERT_GT(settled.size(), 10u);

  // Kills at random moments of the work; when a child finishes first, the
  // moments are drawn from a shorter span (the machine may be busy).
  std::mt19937 random(20240611);
  long span = std::max<long>(micros, 1000);
  int killedMidway = 0;
  const int kKills = 40, kMaxRuns = 200;
  for (int run = 0; run < kMaxRuns && killedMidway < kKills; ++run) {
    TempDir dir;
    UseHome(dir);
    const long wait = std::uniform_int_distribution<long>(0, span)(random);
    if (RunAndKillAfter(wait, [&] { RunScript([] {}); })) ++killedMidway;
    else span = std::max<long>(span * 3 / 4, 1000);

    const std::string when = "run " + std::to_string(run) + " killed after " + std::to_string(wait) + " us";
    RawState raw = ReadRaw(dir);
    if (!raw.exists) continue;  // killed before the first index
    EXPECT_TRUE(records.count(raw.records)) << when << ": records of no settled state";
    EXPECT_TRUE(states.count(raw.state) || raw.state.empty()) << when << ": state block of no settled state";
    ExpectSound(dir, raw, when);

    // The database opens and goes on working without harm to what it holds.
    {
      ArticleFile file(nullptr, nullptr, kGroup);
      if (file.GetCount() > 2) {
        Store(file, 2, Body(40000, 99));
        file.Flush();
      }
    }
    ExpectSound(dir, ReadRaw(dir), when + ", then changed");
  }
  EXPECT_EQ(killedMidway, kKills) << "too few runs were stopped in the middle of the work";
}

TEST_F(ArticleStoreCrashTest, FullDiskGivesAClearErrorAndKeepsTheFiles) {
  TempDir dir;
  UseHome(dir);
  {
    ArticleFile file(nullptr, nullptr, kGroup);
    AddArticles(file, Batch(1, 300));
    Store(file, 0, Body(3000, 1));
    file.Flush();
  }
  const std::string idxPath = dir.File("00000007.IDX");
  const std::string datPath = dir.File("00000007.DAT");
  const std::vector<std::uint8_t> idxBefore = ReadWholeFile(idxPath);
  const RawState before = ReadRaw(dir);

  // The store cannot grow: a new body fails.
  std::string result = RunWithFileSizeLimit(FileLength(datPath), [] {
    ArticleFile file(nullptr, nullptr, kGroup);
    Store(file, 1, Body(200000, 2));
  });
  EXPECT_EQ(result.rfind("Unable to write database file " + datPath + " (", 0), 0u) << result;
  EXPECT_EQ(ReadWholeFile(idxPath), idxBefore);
  RawState raw = ReadRaw(dir);
  EXPECT_EQ(raw.records, before.records);
  ExpectSound(dir, raw, "after the full store");

  // The index cannot be written: a changed state fails and the old index stays.
  result = RunWithFileSizeLimit(static_cast<long>(idxBefore.size()) - 100, [] {
    ArticleFile file(nullptr, nullptr, kGroup);
    file.SetReadSet(nullptr, true);
    file.Flush();
  });
  EXPECT_EQ(result.rfind("Unable to write database file " + dir.File("00000007.TID") + " (", 0), 0u)
      << result;
  EXPECT_EQ(ReadWholeFile(idxPath), idxBefore);
  EXPECT_FALSE(FileExists(dir.File("00000007.TID")));
  ExpectSound(dir, ReadRaw(dir), "after the full index");

  ArticleFile file(nullptr, nullptr, kGroup);
  EXPECT_EQ(file.GetCount(), 300);
  EXPECT_EQ(file.GetUnreadCount(), 300);
  EXPECT_TRUE(file.HasBody(0));
}
