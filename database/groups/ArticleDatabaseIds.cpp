#include "database/groups/ArticleDatabaseIds.h"

#include <dirent.h>

#include <cstring>
#include <memory>

ArticleDatabaseIds::ArticleDatabaseIds(const std::string& homeDir) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(homeDir.empty() ? "." : homeDir.c_str()),
                                          ::closedir);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::uint32_t id;
    if (ParseIndexName(entry->d_name, id)) ids_.insert(id);
  }
}

bool ArticleDatabaseIds::ParseIndexName(const char* name, std::uint32_t& id) {
  if (std::strlen(name) != 12 || std::strcmp(name + 8, ".IDX") != 0) return false;
  id = 0;
  for (int i = 0; i < 8; ++i) {
    const char c = name[i];
    std::uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    id = id << 4 | digit;
  }
  return true;
}
