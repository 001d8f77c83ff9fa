#pragma once
// Test helpers for the group database: a fresh home directory with its
// settings file, a document manager with the group side's factories, and
// readers that look at GROUPS.DAT and GROUPS.IDX directly.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "database/docview/DocMgr.h"
#include "database/articles/ArticleList.h"
#include "platform/SystemClock.h"
#include "database/groups/GroupFile.h"
#include "database/docview/View.h"
#include "support/TempDir.h"
#include "foundation/SetN.h"

// A group as the files hold it.
struct StoredGroup {
  std::string name;
  std::uint32_t flags;  // bits 24-31 of the first word
  std::uint32_t highWater;
  std::int32_t id;
  std::uint16_t unread;
  bool operator==(const StoredGroup&) const = default;
};

// One notification a view received; a change list is copied.
struct Notice {
  std::int16_t hint;
  std::int16_t sub;
  std::intptr_t arg;
  std::vector<std::int32_t> changes;
};

class RecordingView : public View {
 public:
  RecordingView(DocMgr& docMgr, const DocId& id) : View(docMgr, id) {}
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;
  std::vector<Notice> notices;
};

class GroupDbTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The group files as they stand on the disk (names checked against the
  // offsets), or a failure of the test.
  std::vector<StoredGroup> Stored() const;
  std::vector<std::string> StoredNames() const;
  std::vector<std::uint8_t> Bytes(const char* name) const { return ReadWholeFile(dir.File(name)); }

  // Merges a list of names through a view on the group database.
  std::uint16_t Merge(std::initializer_list<const char*> names,
                      std::uint16_t mode = EXTINCT_KEEP_ALL);
  std::uint16_t Merge(const std::vector<std::string>& names, std::uint16_t mode = EXTINCT_KEEP_ALL);

  // An article database of `articles` articles for the group id.
  void MakeArticleDb(std::int32_t id, std::uint32_t articles) const;
  bool HasArticleDb(std::int32_t id) const;

  static SetN SetOf(std::initializer_list<std::uint32_t> members);
  static std::vector<std::int32_t> Members(const SetN& set);

  TempDir dir;
  DocMgr docMgr;
  // The article lists the document manager created, in order.
  std::vector<DocId> createdLists;
};

// One group, alt.test, whose article list is held open, on a fixed clock
// (2026-12-21 01:00 GMT).
class OpenListTest : public GroupDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  DocId listId;
  std::unique_ptr<ArticleListView> view;
  ArticleList* list = nullptr;
  FixedClock clock{1797811200 + 3600};
  std::unique_ptr<ScopedClock> clockScope;
};
