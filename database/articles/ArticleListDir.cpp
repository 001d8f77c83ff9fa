#include "database/articles/ArticleListDir.h"

#include <dirent.h>

#include <cstring>
#include <memory>
#include <string>

#include "database/articles/ArticleList.h"
#include "database/articles/CompressInfo.h"
#include "foundation/ParamTable.h"

namespace {

// "0" followed by seven more hexadecimal digits and ".IDX".
bool ParseIndexName(const char* name, std::uint32_t& groupId) {
  if (name[0] != '0' || std::strlen(name) != 12 || std::strcmp(name + 8, ".IDX") != 0) return false;
  std::uint32_t id = 0;
  for (int k = 0; k < 8; ++k) {
    const char c = name[k];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<std::uint32_t>(c - 'a' + 10);
    } else {
      return false;
    }
    id = id * 16 + digit;
  }
  groupId = id;
  return true;
}

std::uint32_t BucketOf(std::uint32_t groupId) {
  return FastHashTable<ArticleListDir::Uid>::BucketOf(groupId, ArticleListDir::kBuckets);
}

DocMgr* InstalledDocMgr() {
  try {
    return &GetDocMgr();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

ArticleListDir::ArticleListDir() : table_(pool_, kBuckets) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(ParamTable::HomeDir().c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::uint32_t id = 0;
    if (!ParseIndexName(entry->d_name, id)) continue;
    const std::int32_t count = ArticleList::CountArticles(static_cast<std::int32_t>(id));
    if (count > 0) table_.Insert(BucketOf(id), Uid{id, count});
  }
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
