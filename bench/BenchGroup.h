#pragma once
// The big group the windows' benchmarks open: the home's group database
// with the named groups subscribed, and a group filled with articles in
// threads of five, as a header fetch would leave them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupFile.h"
#include "foundation/AbsDate.h"
#include "foundation/SetN.h"
#include "foundation/TextHelpers.h"

constexpr std::uint32_t kBenchArticles = 31999;  // the most a group holds

// Adds the groups to the home's group list, subscribed; the document
// manager must know the group file and article list types.
inline void AddBenchGroups(DocMgr& docMgr, const std::vector<std::string>& names) {
  GroupFileView groups(docMgr);
  std::unique_ptr<NewGroupsBuf> list = groups.CreateNewGroupsBuf();
  for (const std::string& name : names) list->AddListLine(name);
  groups.MergeGroupList(*list, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, nullptr);
  SetN subscribed;
  std::int32_t index = -1;
  for (const std::string& name : names)
    if (groups.File().FindByName(name, index)) subscribed.Add(static_cast<std::uint32_t>(index));
  groups.File().Subscribe(subscribed, true);
}

// Fills the group with articles 1..count; answers its article list (no
// group when the group is not in the list).
inline DocId FillBenchGroup(DocMgr& docMgr, const std::string& name,
                            std::uint32_t count = kBenchArticles) {
  GroupFileView groups(docMgr);
  std::int32_t index = -1;
  if (!groups.File().FindByName(name, index)) return DocId::ForNoGroup();
  const DocId id = groups.GetArticleListDocId(index);
  ArticleListView view(id, true);
  std::unique_ptr<NewArticlesBuf> buf = view.List()->CreateNewArticlesBuf(3, 1, count);
  for (std::uint32_t n = 1; n <= count; ++n) {
    const std::uint32_t root = n - (n - 1) % 5;
    const std::string refs = n == root ? "" : FormatString("<%u@bench>", root);
    buf->AddOverviewLine(FormatString(
        "%u\tSubject number %u about something\tA Poster <poster@example.com>\t"
        "%u Dec 2026 %02u:%02u:00 GMT\t<%u@bench>\t%s\t1234\t%u",
        n, root, 1 + n % 28, n / 60 % 24, n % 60, n, refs.c_str(), n % 200));
  }
  view.List()->MergeNewArticles(*buf, true);
  return id;
}
