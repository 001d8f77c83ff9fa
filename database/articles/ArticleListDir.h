#pragma once
// ArticleListDir: the groups that have article databases, found by their
// index files "0*.IDX" in the home directory, with their article counts.
// Also the size figures of one group's store.
#include <cstdint>
#include <functional>
#include <string>

#include "database/articles/FastHashTable.h"
#include "foundation/FastMem.h"

class ArticleListDir {
 public:
  static constexpr std::uint32_t kBuckets = 1009;

  // Scans the home directory; groups without articles are left out.
  ArticleListDir();
  ArticleListDir(const ArticleListDir&) = delete;
  ArticleListDir& operator=(const ArticleListDir&) = delete;

  bool Find(std::uint32_t groupId, std::int32_t& count) const;
  std::uint32_t GetCount() const { return table_.Count(); }

  struct Uid {
    std::uint32_t groupId;
    std::int32_t count;
  };

 private:
  FastMem pool_;
  FastHashTable<Uid> table_;
};

// BlkFile::GetStats of the group's DAT: through its open list when there is
// one, else of the file opened by name (zeros without one).
void GetArticleStoreStats(std::uint32_t groupId, std::int32_t& fileSize, std::int32_t& usedBytes,
                          std::int32_t& neededBytes);

// The group id an index file name stands for, spelled exactly as the article
// database spells it: eight upper-case hexadecimal digits and ".IDX".
bool ParseArticleIndexName(const char* name, std::uint32_t& groupId);
// Calls `found` with the group id of every such index file in the directory,
// from one listing; an unreadable directory calls nothing.
void ForEachArticleIndexFile(const std::string& dir, const std::function<void(std::uint32_t)>& found);
