#pragma once
// The groups of the online tests in a database of their own: a document
// manager with the group side's factories, the groups merged in, and their
// article lists held open with the articles given as overview lines (the
// numbers and Message-IDs of the seeded servers' articles).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "database/docview/DocMgr.h"

struct OverviewEntry {
  std::uint32_t number;
  std::string subject;
  std::string messageId;
};

class OnlineGroups {
 public:
  // The settings must be open already.
  explicit OnlineGroups(const std::vector<std::string>& groups);
  ~OnlineGroups();

  // The group's list, open, with the articles merged in.
  ArticleList& List(const std::string& group, const std::vector<OverviewEntry>& articles);
  void SetAttachDir(ArticleList& list, const std::string& dir);

  DocMgr docMgr;

 private:
  std::vector<std::string> groups_;
  std::vector<std::unique_ptr<ArticleListView>> views_;
};

// The list index of the article with that Message-ID; -1 for none.
std::int32_t IndexOf(ArticleList& list, const std::string& messageId);

// test.alpha's articles first..last, as the servers seed them.
std::vector<OverviewEntry> AlphaArticles(std::uint32_t first, std::uint32_t last);
// test.binary's three parts of file.bin, and the file's bytes.
std::vector<OverviewEntry> BinaryArticles();
std::string BinaryFileBytes();
