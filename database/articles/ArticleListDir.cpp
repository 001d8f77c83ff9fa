/*
 * Lists the home directory once, when an ArticleListDir is built, and keeps the article count of
 * each group found in a hash table. Find reads that table alone, so later changes on disk do not
 * show in it. The store figures of one group are fetched separately, from its open list if
 * possible, else from its file.
 */
#include "database/articles/ArticleListDir.h"

#include <dirent.h>

#include <cstring>
#include <memory>
#include <string>

#include "database/articles/ArticleList.h"
#include "database/articles/CompressInfo.h"
#include "foundation/ParamTable.h"

namespace {

std::uint32_t BucketOf(std::uint32_t groupId) {
  return FastHashTable<ArticleListDir::Uid>::BucketOf(groupId, ArticleListDir::kBuckets);
}

// A throw from GetDocMgr becomes null, which sends GetArticleStoreStats to the file by name.
DocMgr* InstalledDocMgr() {
  try {
    return &GetDocMgr();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

ArticleListDir::ArticleListDir() : table_(pool_, kBuckets) {
  ForEachArticleIndexFile(ParamTable::HomeDir(), [this](std::uint32_t id) {
    if (id > 0x0FFFFFFF) return;  // the scan takes "0*.IDX" only
    const std::int32_t count = ArticleList::CountArticles(static_cast<std::int32_t>(id));
    if (count > 0) table_.Insert(BucketOf(id), Uid{id, count});
  });
}

bool ArticleListDir::Find(std::uint32_t groupId, std::int32_t& count) const {
  const Uid* uid = table_.Find(BucketOf(groupId), [groupId](const Uid& u) { return u.groupId == groupId; });
  count = uid ? uid->count : 0;
  return uid != nullptr;
}

void GetArticleStoreStats(std::uint32_t groupId, std::int32_t& fileSize, std::int32_t& usedBytes,
                          std::int32_t& neededBytes) {
  fileSize = usedBytes = neededBytes = 0;
  const DocId id = DocId::ForGroup(0, static_cast<std::int32_t>(groupId), 0);
  DocMgr* mgr = InstalledDocMgr();
  if (mgr && mgr->IsOpen(id)) {
    ArticleListView view(id, false);
    if (view.List() && view.List()->IsOpen()) {
      view.Open();
      view.List()->GetStoreStats(fileSize, usedBytes, neededBytes);
      return;
    }
  }
  GetArticleStoreStatsOfFile(groupId, fileSize, usedBytes, neededBytes);
}

bool ParseArticleIndexName(const char* name, std::uint32_t& groupId) {
  // The length test comes first, so that name + 8 lies inside the string.
  if (std::strlen(name) != 12 || std::strcmp(name + 8, ".IDX") != 0) return false;
  std::uint32_t id = 0;
  for (int k = 0; k < 8; ++k) {
    const char c = name[k];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    // Eight digits of four bits fill the 32-bit id exactly: "0000001A.IDX" gives 1, then 1 * 16 +
    // 10 = 26.
    id = id << 4 | digit;
  }
  groupId = id;
  return true;
}

void ForEachArticleIndexFile(const std::string& dir, const std::function<void(std::uint32_t)>& found) {
  // The unique_ptr closes the directory even if the callback throws, and skips closedir when
  // opendir returned null.
  std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
  if (!listing) return;
  while (const dirent* entry = ::readdir(listing.get())) {
    std::uint32_t id;
    if (ParseArticleIndexName(entry->d_name, id)) found(id);
  }
}
