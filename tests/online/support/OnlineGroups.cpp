/*
 * Builds a group database for one test and fills its article lists from made-up overview lines.
 * The constructor registers the index entries before any view opens a document, then merges the
 * groups in. List opens a group's article list and merges the articles, which the free functions
 * at the end can generate. The open views are kept in the object, so the lists it hands out stay
 * usable until it is destroyed.
 */
#include "online/support/OnlineGroups.h"

#include <algorithm>

#include "database/articles/Article.h"
#include "database/articles/GroupProps.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "foundation/AbsDate.h"
#include "foundation/TextHelpers.h"

OnlineGroups::OnlineGroups(const std::vector<std::string>& groups) : groups_(groups) {
  docMgr.Register(std::make_unique<CabinetIndexEntry>());
  docMgr.Register(std::make_unique<GroupFileIndexEntry>());
  docMgr.Register(std::make_unique<ArticleListIndexEntry>());
  docMgr.Register(std::make_unique<ArticleIndexEntry>());
  SetDocMgr(&docMgr);
  GroupFileView view(docMgr);
  std::unique_ptr<NewGroupsBuf> buf = view.CreateNewGroupsBuf();
  for (const std::string& name : groups) buf->AddListLine(name);
  view.MergeGroupList(*buf, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, nullptr);
}

// The views refer to documents of docMgr, so they close while it is still the installed manager.
OnlineGroups::~OnlineGroups() {
  views_.clear();
  SetDocMgr(nullptr);
}

// The group must be one given to the constructor. The first and last entries supply the number
// range of the merge, so articles must be in ascending order. An empty vector only opens the list.
ArticleList& OnlineGroups::List(const std::string& group, const std::vector<OverviewEntry>& articles) {
  GroupFileView groups(docMgr);
  std::int32_t index = -1;
  groups.File().FindByName(group, index);
  views_.push_back(std::make_unique<ArticleListView>(groups.GetArticleListDocId(index), true));
  ArticleList& list = *views_.back()->List();
  if (!articles.empty()) {
    std::unique_ptr<NewArticlesBuf> buf = list.CreateNewArticlesBuf(3, articles.front().number, articles.back().number);
    // The fields are tab-separated: number, subject, author, date, Message-ID, empty references,
    // bytes and lines. The minute is the number modulo 60, so articles 1 and 61 both get 10:01:00.
    for (const OverviewEntry& a : articles)
      buf->AddOverviewLine(FormatString("%u\t%s\tA Poster <poster@example.test>\t01 Jan 2024 10:%02u:00 GMT\t%s\t\t100\t3",
                                        a.number, a.subject.c_str(), a.number % 60, a.messageId.c_str()));
    list.MergeNewArticles(*buf, true);
  }
  return list;
}

void OnlineGroups::SetAttachDir(ArticleList& list, const std::string& dir) {
  // The current properties are read first and written back whole, so that just the attachment
  // directory and its selector change.
  GroupProps props = list.GetGroupProps(false);
  props.selAttach = kSelOwn;
  GroupProps::SetText(props.attachDir, dir);
  list.SetGroupProps(props);
}

std::int32_t IndexOf(ArticleList& list, const std::string& messageId) {
  for (std::int32_t i = 0; i < list.GetCount(); ++i)
    if (list.GetMessageId(i) == messageId) return i;
  return -1;
}

// Both ends are included: 3 and 5 give three entries, while a first above last gives none.
std::vector<OverviewEntry> AlphaArticles(std::uint32_t first, std::uint32_t last) {
  std::vector<OverviewEntry> entries;
  for (std::uint32_t n = first; n <= last; ++n)
    entries.push_back({n, "Alpha article " + std::to_string(n), "<alpha." + std::to_string(n) + "@seed.vorel.test>"});
  return entries;
}

std::vector<OverviewEntry> BinaryArticles() {
  std::vector<OverviewEntry> entries;
  for (std::uint32_t n = 1; n <= 3; ++n)
    entries.push_back({n, "file.bin (" + std::to_string(n) + "/3)", "<binary." + std::to_string(n) + "@seed.vorel.test>"});
  return entries;
}

// Makes 45 * 18 + 14 = 824 bytes that start 11, 48, 85. Since 37 is odd, each run of 256 bytes
// holds every byte value once, control characters and NUL included.
std::string BinaryFileBytes() {
  std::string bytes;
  for (unsigned i = 0; i < 45 * 18 + 14; ++i) bytes += static_cast<char>((i * 37 + 11) & 0xFF);
  return bytes;
}
