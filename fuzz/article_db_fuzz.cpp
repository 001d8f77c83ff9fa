// One group's article database as damaged files: the input is split into
// the index (<id>.IDX), the article store (<id>.DAT) and optionally the
// default group properties (grpprops.dat), written into a fresh home
// directory and opened the way the program opens them.  Every record, body,
// set and the properties are read; damage must give an XError or read as
// empty, never a crash, an endless loop or an allocation without bound;
// and after a change, the state written must read back the same.
//
// Input: byte 0 flags (bit 0: grpprops.dat follows the store; bit 1: also
// change the database before it is closed), u32 LE index length, u32 LE
// store length (both cut to what the input holds), the index, the store,
// then grpprops.dat.
//
// With VOREL_ARTICLE_DB_SEEDS=<directory> set, the target writes valid
// databases made by the program itself there, in that form, and exits.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FuzzHome.h"

#include "database/articles/ArticleFile.h"
#include "database/docview/ChangeList.h"
#include "database/articles/GroupProps.h"
#include "database/articles/NewArticlesBufX.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "foundation/XError.h"

namespace {

using namespace fuzz_home;

constexpr std::uint32_t kGroup = 0x00ABCDEF;
constexpr std::uint8_t kWithDefaults = 1;
constexpr std::uint8_t kChange = 2;

class QuietOwner : public ArticleFileOwner {
 public:
  void NotifyArticleViews(std::int16_t, std::int16_t, HintArg) override {}
  void SetGroupHighWater(std::int32_t) override {}
};

class DrainingReader : public ArticleBodyReader {
 public:
  void Receive(IStreamFile* stream, std::int32_t length) override {
    if (!stream) return;
    char buf[2048];
    std::int64_t got = 0;
    for (std::uint16_t n; (n = stream->Read(buf, sizeof buf)) > 0;) got += n;
    if (got > length) Fail();
  }
};

void ReadEverything(ArticleFile& file) {
  const std::int32_t count = file.GetCount();
  DrainingReader reader;
  for (std::int32_t i = 0; i < count; ++i) {
    ArticleItem item = file.GetItem(i, i + 1);
    (void)item.GetAuthorName();
    file.GetMessageId(i);
    file.GetSavedFileName(i);
    file.GetStreamId(i);
    file.GetArticleNumber(i);
    file.IsLastInThread(i);
    file.HasBody(i);
    // A thread's extent walks the thread: on every article of a large
    // damaged index it would only measure the walk.
    if (i < 64) {
      std::int32_t first = 0;
      const std::int32_t extent = file.GetThreadExtent(i, first);
      file.GetItem(first, first + extent);
    }
    file.ReadBody(i, reader);
  }
  std::int32_t index = 0;
  file.FindNextUnread(0, false, index);
  file.FindNextUnread(0, true, index);
  file.FindText("re", 0, index);
  (void)file.UnreadPlain();
  file.RecountUnread();
  GroupProps props = file.GetGroupProps(true);
  (void)props.GetPurgeRules();
  (void)props.GetAttachDir();
  for (std::uint16_t f = 0; f < kGroupPropsFieldCount; ++f) (void)props.GetFieldValue(f);
  (void)file.GetGroupProps(false).HasOverrides();
  (void)file.UnreadSet().Count();
  (void)file.MarkedSet().Count();
  (void)file.DecodeSet().Count();
  (void)file.KeptSet().Count();
  (void)file.WatchSets().HasWatched();
  if (count > 0) {
    std::vector<ArticleRec> records(static_cast<std::size_t>(count) + 1);
    file.ReadAllRecords(records.data());
  }
}

// Changes that write into the damaged store: marks, a deleted body.
void ChangeSome(ArticleFile& file) {
  file.SetReadSet(nullptr, true);
  if (file.GetCount() > 0) {
    file.DeleteBody(0);
    SetN one;
    one.Add(0);
    file.SetMarked(one, true);
  }
  file.Flush();
}

// The properties and sets as the state block holds them.
std::string StateOf(const ArticleFile& file) {
  std::string out = file.GetGroupProps(false).Stored();
  file.UnreadSet().Write(out);
  file.MarkedSet().Write(out);
  file.WatchSets().Write(out);
  file.KeptSet().Write(out);
  file.DecodeSet().Write(out);
  return out + std::to_string(file.GetCount());
}

void RunOne(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return;
  auto u32 = [&](std::size_t at) {
    return std::uint32_t{data[at]} | std::uint32_t{data[at + 1]} << 8 |
           std::uint32_t{data[at + 2]} << 16 | std::uint32_t{data[at + 3]} << 24;
  };
  const std::uint8_t flags = data[0];
  std::size_t at = 9;
  const std::size_t idxLength = std::min<std::size_t>(u32(1), size - at);
  const std::string idx(reinterpret_cast<const char*>(data) + at, idxLength);
  at += idxLength;
  const std::size_t datLength = std::min<std::size_t>(u32(5), size - at);
  const std::string dat(reinterpret_cast<const char*>(data) + at, datLength);
  at += datLength;
  const std::string defaults(reinterpret_cast<const char*>(data) + at, size - at);

  const std::string home = OpenFreshHome();
  if (!idx.empty()) WriteFile(ArticleFile::MakeFileName(kGroup, "IDX"), idx);
  if (!dat.empty()) WriteFile(ArticleFile::MakeFileName(kGroup, "DAT"), dat);
  if (flags & kWithDefaults) WriteFile(HomeFilePath("grpprops.dat"), defaults);
  try {
    (void)DefGroupProps::Instance();
    QuietOwner owner;
    SetN pending;
    std::string saved;
    {
      ArticleFile file(&owner, &pending, kGroup);
      ReadEverything(file);
      if (flags & kChange) {
        ChangeSome(file);
        // What was just written must come back: the state is the user's.
        if (file.GetCount() > 0 || file.GetGroupProps(false).HasOverrides()) saved = StateOf(file);
      }
      ReadEverything(file);
    }
    if (!saved.empty()) {
      ArticleFile again(&owner, &pending, kGroup);
      if (StateOf(again) != saved) Fail();
    }
  } catch (const XError&) {
    // A clear error is one of the answers to damage.
  }
  ArticleFile::CountArticlesInFile(kGroup);
  CloseHome(home);
}

// ---- seed generation ----

struct Seed {
  std::string name;
  std::string idx, dat, defaults;
  std::uint8_t flags = 0;
};

std::string Pack(const Seed& s) {
  std::string out(1, static_cast<char>(s.flags | (s.defaults.empty() ? 0 : kWithDefaults)));
  for (std::size_t n : {s.idx.size(), s.dat.size()}) {
    for (int b = 0; b < 4; ++b) out += static_cast<char>((n >> (8 * b)) & 0xFF);
  }
  return out + s.idx + s.dat + s.defaults;
}

std::string OverviewLine(std::uint32_t number, const std::string& subject, const std::string& refs) {
  return std::to_string(number) + "\t" + subject + "\tA Writer <writer@example.com>\t" +
         "Mon, 02 Jan 1995 14:05:09 -0500\t<" + std::to_string(number) + "@test>\t" + refs +
         "\t1234\t12";
}

// Intake of overview lines appended as one thread (the way the merge ends).
void AddArticles(ArticleFile& file, const std::vector<std::string>& lines) {
  file.OpenFiles();
  const auto added = static_cast<std::int32_t>(lines.size());
  const std::int32_t stored = file.GetCount();
  NewArticlesBuf buf(1, 1, added, static_cast<std::uint32_t>(stored + added + 1), *file.Store(), false);
  for (const std::string& line : lines) buf.AddOverviewLine(line);
  NewArticlesBufX& x = buf.X();
  x.DropIncomplete();
  std::vector<ArticleRec> records(static_cast<std::size_t>(stored + x.Count()) + 1);
  file.ReadAllRecords(records.data());
  for (std::int32_t k = 0; k < x.Count(); ++k) {
    ArticleRec rec = x.Records()[k + 1];
    std::uint16_t refs;
    const std::int32_t* hashes = x.ReferenceHashes(k + 1, refs);
    rec.referenceHash = refs ? hashes[0] : 0;
    if (refs > 1) rec.flags |= kArtManyRefs;
    rec.threadBits = static_cast<std::uint16_t>((k == 0 ? kThreadFirst : (1 << kThreadDepthShift)) |
                                                (k + 1 == x.Count() ? kThreadLast : 0));
    records[static_cast<std::size_t>(stored + k) + 1] = rec;
  }
  file.FlushStore();
  file.RewriteIndexFull(records.data(), stored + x.Count() + 1);
  for (std::int32_t k = 0; k < x.Count(); ++k) file.SetRead(stored + k, false);
}

void StoreBody(ArticleFile& file, std::int32_t i, const std::string& article) {
  std::unique_ptr<OStreamFile> writer = file.OpenBodyWriter(i);
  writer->Write(article.data(), static_cast<std::uint16_t>(article.size()));
  file.StoreBody(i, std::move(writer));
}

// Builds a database in a fresh home, then takes its files.
template <typename Build>
Seed Make(const std::string& name, Build build, bool withDefaults = false) {
  Seed seed;
  seed.name = name;
  const std::string home = OpenFreshHome();
  {
    QuietOwner owner;
    SetN pending;
    ArticleFile file(&owner, &pending, kGroup);
    build(file);
  }
  seed.idx = ReadFile(ArticleFile::MakeFileName(kGroup, "IDX"));
  seed.dat = ReadFile(ArticleFile::MakeFileName(kGroup, "DAT"));
  if (withDefaults) {
    GroupProps edited = DefGroupProps::Get();
    edited.sampleSize = 77;
    edited.SetFieldValue(2, "Organization text");
    DefGroupProps::Update(edited);
    DefGroupProps::Save();
    seed.defaults = ReadFile(HomeFilePath("grpprops.dat"));
  }
  CloseHome(home);
  return seed;
}

void WriteSeeds(const char* out) {
  std::vector<Seed> seeds;
  seeds.push_back(Make("props_only", [](ArticleFile& file) {
    GroupProps props = file.GetGroupProps(false);
    props.selPurge = 0;
    props.purgeReadBody.days = 3;
    props.SetFieldValue(0, "Reply <reply@example.com>");
    file.SetGroupProps(props);
  }));
  seeds.push_back(Make("three_with_body", [](ArticleFile& file) {
    AddArticles(file, {OverviewLine(10, "First", ""), OverviewLine(11, "Re: First", "<10@test>"),
                       OverviewLine(12, "Re: First", "<9@test> <10@test> <11@test>")});
    StoreBody(file, 1, "Subject: Re: First\r\n\r\nBody text\r\n");
    SetN one;
    one.Add(2);
    file.SetMarked(one, true);
    file.SetKept(one, true);
    file.SetThreadWatch(one, 1);
    file.SetRead(0, true);
  }, true));
  seeds.push_back(Make("saved_note_long_body", [](ArticleFile& file) {
    AddArticles(file, {OverviewLine(5, "Files", ""), OverviewLine(6, "More", "")});
    std::string big = "Subject: More\r\n\r\n";
    while (big.size() < 2000) big += "a line of the long body\r\n";
    StoreBody(file, 1, big);
    file.ReplaceWithSavedNote(0, "/tmp/saved.bin", true, true);
    file.DeleteBody(1);
    StoreBody(file, 1, big);
  }));
  // Damage of the kinds a crash or another version leaves.
  const Seed& good = seeds[1];
  Seed cutDat = good;
  cutDat.name = "cut_store";
  cutDat.dat.resize(cutDat.dat.size() / 2 + 3);
  Seed cutIdx = good;
  cutIdx.name = "cut_index";
  cutIdx.idx.resize(cutIdx.idx.size() - 7);
  Seed wildHeads = good;
  wildHeads.name = "wild_heads";
  for (std::size_t r = 32; r + 4 <= wildHeads.idx.size() && r < 4 * 32; r += 32) {
    wildHeads.idx[r + 1] = '\x7F';
    wildHeads.idx[r + 28] = '\xFF';
  }
  wildHeads.flags = kChange;
  Seed olderLayout = good;
  olderLayout.name = "older_layout";
  olderLayout.idx[4] = 9;
  olderLayout.idx[16] = 2;
  olderLayout.idx[20] = 2;
  // A property value running over the whole strings block, line breaks
  // in it and no NUL: written back, its strings length wrapped.
  Seed oversized = good;
  oversized.name = "oversized_property_value";
  oversized.flags = kChange;
  {
    const std::size_t propsAt = 4 * 32;
    std::string value(65535, 'v');
    value.replace(10, 2, "\r\n");
    oversized.idx[propsAt + 470] = '\xFF';
    oversized.idx[propsAt + 471] = '\xFF';
    oversized.idx.insert(propsAt + 500, value);
  }
  seeds.push_back(oversized);
  seeds.push_back(cutDat);
  seeds.push_back(cutIdx);
  seeds.push_back(wildHeads);
  seeds.push_back(olderLayout);
  for (const Seed& s : seeds) WriteFile(std::string(out) + "/" + s.name, Pack(s));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartRun();
  if (const char* out = std::getenv("VOREL_ARTICLE_DB_SEEDS")) {
    WriteSeeds(out);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunOne(data, size);
  return 0;
}
