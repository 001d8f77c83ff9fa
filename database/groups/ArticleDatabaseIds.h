#pragma once
// The group ids whose article database exists ("%08lX.IDX" in the home
// directory), from one listing of the directory, for work that would
// otherwise look each id up on the disk.
#include <cstdint>
#include <string>
#include <unordered_set>

class ArticleDatabaseIds {
 public:
  // Lists the directory now; an unreadable one gives no ids.
  explicit ArticleDatabaseIds(const std::string& homeDir);

  bool Contains(std::int32_t groupId) const {
    return ids_.count(static_cast<std::uint32_t>(groupId)) != 0;
  }
  std::size_t Count() const { return ids_.size(); }

 private:
  std::unordered_set<std::uint32_t> ids_;
};
