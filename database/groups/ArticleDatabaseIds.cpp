/*
 * Gathers the ids of one directory listing into a hash set.
 */
#include "database/groups/ArticleDatabaseIds.h"

#include "database/articles/ArticleListDir.h"

ArticleDatabaseIds::ArticleDatabaseIds(const std::string& homeDir) {
  ForEachArticleIndexFile(homeDir, [this](std::uint32_t id) { ids_.insert(id); });
}
