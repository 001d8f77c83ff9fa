// A damaged group database: the input is split into GROUPS.DAT, GROUPS.IDX,
// the merge's backups and journal and a few names, written into a fresh home
// directory.  Opening it, walking every group through the document and the
// group lists, looking names up, merging a small list and reopening must
// never crash, hang or grow without bound: damage gives an XError or reads
// as the code's empty answer.
//
// Input layout (short inputs leave the later parts empty):
//   byte 0: bits 0-1 merge mode, bit 2 journal present, bit 3 backups
//           present, bit 4 leftover temporaries present
//   then four u16 little-endian lengths: GROUPS.DAT, GROUPS.IDX, GRPDAT.BAK,
//   GRPIDX.BAK; then those bytes in that order; the rest is names, one a line.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "database/articles/ArticleList.h"
#include "database/store/BigArray.h"
#include "database/docview/Cabinet.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "database/groups/GroupFilesCommit.h"
#include "database/groups/NewGroupsBuf.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "foundation/XError.h"

namespace {

std::string& HomeDir() {
  static std::string dir;
  return dir;
}

void MakeHome() {
  char pattern[] = "/tmp/vorel_fuzz_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  HomeDir() = std::string(pattern) + "/";
  std::atexit([] { std::filesystem::remove_all(HomeDir()); });
}

// Each input starts from an empty home directory and a fresh settings file,
// so that nothing one input left behind (a merged database, a stored list
// date) shapes the next.
void ResetHome() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(HomeDir(), ec))
    std::filesystem::remove_all(entry.path(), ec);
  ParamTable::ResetForTesting();
  ParamTable::Open(HomeDir().c_str());
}

void WriteFile(const char* name, std::string_view bytes) {
  std::ofstream out(HomeDir() + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  std::size_t U16() {
    std::size_t v = 0;
    for (int i = 0; i < 2; ++i) v |= static_cast<std::size_t>(at < size ? data[at++] : 0) << (8 * i);
    return v;
  }
  std::string_view Take(std::size_t n) {
    n = std::min(n, size - at);
    std::string_view s(reinterpret_cast<const char*>(data) + at, n);
    at += n;
    return s;
  }
};

std::vector<std::string> Lines(std::string_view rest) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < rest.size() && names.size() < 16) {
    std::size_t nl = rest.find('\n', start);
    std::size_t end = nl == std::string_view::npos ? rest.size() : nl;
    names.emplace_back(rest.substr(start, end - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return names;
}

// Every query of the document and of the three group lists, once per group.
void WalkAll(DocMgr& docMgr, const std::vector<std::string>& names) {
  GroupFileView view(docMgr);
  GroupFile& file = view.File();
  std::int32_t count = file.GetCount();
  for (std::int32_t i = -1; i <= count; ++i) {
    GroupRec rec;
    std::string name;
    file.GetName(i, rec, name);
    CabinetItem item = file.GetCabinetItem(i);
    (void)item;
    file.IsNew(i);
    file.IsSubscribed(i);
    file.GetHighWater(i);
    file.GetArticleListDocId(i);
    std::int32_t index = -1;
    if (!name.empty()) file.FindByName(name, index);
  }
  file.ForEach([](GroupRec&, std::int32_t) { return true; }, false);
  SetN some;
  for (std::uint32_t i = 0; i < 5 && i < static_cast<std::uint32_t>(count); ++i) some.Add(i * 7 % count);
  file.ForEachInSet([](GroupRec&, std::int32_t) { return true; }, &some);
  file.GetSubscribed();
  std::int32_t found = 0;
  file.NextGroupWithUnread(0, found);
  for (const std::string& name : names) {
    std::int32_t index = -1;
    file.FindByName(name, index);
    file.FindGroups(name);
  }
  for (std::int32_t kind = 0; kind < 3; ++kind) {
    View cabinetView(docMgr, DocId::ForCabinet(kind));
    auto* cabinet = dynamic_cast<Cabinet*>(cabinetView.GetDocument());
    if (!cabinet) continue;
    std::int32_t rows = cabinet->GetCount();
    for (std::int32_t row = 0; row < rows; ++row) {
      cabinet->GetItem(row);
      cabinet->GetArticleListDocId(row);
    }
    std::int32_t row = 0;
    cabinet->NextRowWithUnread(0, row);
    if (!names.empty()) cabinet->FindNext(names[0], 0, row);
  }
}

// Each stage may end in the XError that the damage deserves; the stages
// after it still run, since the program would go on after showing it.
template <typename F>
void Stage(F&& body) {
  try {
    body();
  } catch (const XError&) {
  } catch (const BigArrayAllocError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (HomeDir().empty()) MakeHome();
  ResetHome();

  Reader in{data, size};
  std::uint8_t control = size > 0 ? data[in.at++] : 0;
  std::size_t datLen = in.U16(), idxLen = in.U16(), datBakLen = in.U16(), idxBakLen = in.U16();
  std::string_view dat = in.Take(datLen), idx = in.Take(idxLen);
  std::string_view datBak = in.Take(datBakLen), idxBak = in.Take(idxBakLen);
  std::vector<std::string> names = Lines(in.Take(size));

  WriteFile("GROUPS.DAT", dat);
  WriteFile("GROUPS.IDX", idx);
  if (control & 8) {
    WriteFile(kGroupNameBackupName, datBak);
    WriteFile(kGroupIndexBackupName, idxBak);
  }
  if (control & 4) WriteFile(kGroupJournalName, "");
  if (control & 16) {
    WriteFile(kGroupNameTempName, datBak);
    WriteFile(kGroupIndexTempName, idxBak);
  }

  DocMgr docMgr;
  docMgr.Register(std::make_unique<CabinetIndexEntry>());
  docMgr.Register(std::make_unique<GroupFileIndexEntry>());
  docMgr.Register(std::make_unique<ArticleListIndexEntry>());
  SetDocMgr(&docMgr);

  Stage([&] { WalkAll(docMgr, names); });
  Stage([&] {
    GroupFileView view(docMgr);
    std::unique_ptr<NewGroupsBuf> buf = view.CreateNewGroupsBuf();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i % 2) buf->AddName(names[i], static_cast<std::uint16_t>(i & 2), static_cast<std::int32_t>(i));
      else buf->AddListLine(names[i]);
    }
    view.MergeGroupList(*buf, view.GetLastListDate(false), static_cast<std::uint16_t>((control & 3) % 3), nullptr);
  });
  Stage([&] { WalkAll(docMgr, names); });

  SetDocMgr(nullptr);
  ParamTable::ResetForTesting();
  return 0;
}
