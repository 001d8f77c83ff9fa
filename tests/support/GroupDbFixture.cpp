/*
 * Implements the fixtures that run the group database in a temporary directory and check what it
 * leaves on the disk. SetUp opens the parameter table there, registers the document factories and
 * publishes the document manager; tests then merge names through a view and decode the two group
 * files without the database code. OpenListTest builds on this with a fixed clock, one merged
 * group and an open view on its article list.
 */
#include "support/GroupDbFixture.h"

#include "database/articles/Article.h"
#include "database/articles/ArticleList.h"
#include "database/docview/ChangeList.h"
#include "database/groups/GroupCabinet.h"
#include "database/store/LittleEndian.h"
#include "foundation/AbsDate.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"

void RecordingView::Update(std::int16_t hint, std::int16_t sub, HintArg arg) {
  Notice notice{hint, sub, arg, {}};
  if (hint == HINT_LIST_CHANGED) {
    // The argument stands for a ChangeList under this hint, so the mapping of each old index is
    // copied out and the argument itself is cleared below.
    const auto& changes = FromHintArg<ChangeList>(arg);
    for (std::uint32_t i = 0; i < changes.OldCount(); ++i) {
      notice.changes.push_back(changes.Map(static_cast<std::int32_t>(i)));
    }
    notice.arg = 0;
  }
  notices.push_back(notice);
}

namespace {

// Records every article list it creates.
class RecordingListEntry : public ArticleListIndexEntry {
 public:
  explicit RecordingListEntry(std::vector<DocId>& created) : created_(created) {}
  Document* Create(DocMgr& docMgr, const DocId& id) override {
    created_.push_back(id);
    return ArticleListIndexEntry::Create(docMgr, id);
  }

 private:
  std::vector<DocId>& created_;
};

}  // namespace

void GroupDbTest::SetUp() {
  ParamTable::ResetForTesting();
  ParamTable::Open(dir.Path().c_str());
  docMgr.Register(std::make_unique<CabinetIndexEntry>());
  docMgr.Register(std::make_unique<GroupFileIndexEntry>());
  docMgr.Register(std::make_unique<RecordingListEntry>(createdLists));
  SetDocMgr(&docMgr);
}

void GroupDbTest::TearDown() {
  // The manager is a member of the fixture, so the global pointer is cleared before the fixture is
  // destroyed.
  SetDocMgr(nullptr);
  ParamTable::ResetForTesting();
}

// Decodes 16-byte index records: name offset (low 24 bits) and flags in the first word, high water
// at 4, id (low 24 bits) and name length in the word at 8, unread at 12, zero at 14. For
// "alt.test" at offset 0 the length is 8, CR and LF stand at 8 and 9, and the next name must start
// at 10.
std::vector<StoredGroup> GroupDbTest::Stored() const {
  std::vector<std::uint8_t> names = Bytes("GROUPS.DAT");
  std::vector<std::uint8_t> index = Bytes("GROUPS.IDX");
  std::vector<StoredGroup> groups;
  EXPECT_EQ(index.size() % 16, 0u);
  std::uint32_t expectedOffset = 0;
  for (std::size_t at = 0; at + 16 <= index.size(); at += 16) {
    const std::uint8_t* r = index.data() + at;
    std::uint32_t word0 = GetLE32(r), word8 = GetLE32(r + 8);
    std::uint32_t offset = word0 & 0xFFFFFF, length = word8 >> 24;
    EXPECT_EQ(offset, expectedOffset) << "names back to back";
    EXPECT_LE(offset + length + 2, names.size());
    // EXPECT_LE does not stop the function, so this return keeps the reads below inside the name
    // file.
    if (offset + length + 2 > names.size()) return groups;
    EXPECT_EQ(names[offset + length], '\r');
    EXPECT_EQ(names[offset + length + 1], '\n');
    EXPECT_EQ(GetLE16(r + 14), 0);
    groups.push_back({std::string(names.begin() + offset, names.begin() + offset + length),
                      word0 >> 24, GetLE32(r + 4), static_cast<std::int32_t>(word8 & 0xFFFFFF),
                      GetLE16(r + 12)});
    expectedOffset = offset + length + 2;
  }
  // The last name must end exactly at the end of the file, with no bytes left over.
  EXPECT_EQ(expectedOffset, names.size());
  return groups;
}

std::vector<std::string> GroupDbTest::StoredNames() const {
  std::vector<std::string> names;
  for (const StoredGroup& g : Stored()) names.push_back(g.name);
  return names;
}

std::uint16_t GroupDbTest::Merge(std::initializer_list<const char*> names, std::uint16_t mode) {
  std::vector<std::string> list(names.begin(), names.end());
  return Merge(list, mode);
}

std::uint16_t GroupDbTest::Merge(const std::vector<std::string>& names, std::uint16_t mode) {
  GroupFileView view(docMgr);
  std::unique_ptr<NewGroupsBuf> buf = view.CreateNewGroupsBuf();
  for (const std::string& name : names) buf->AddListLine(name);
  return view.MergeGroupList(*buf, AbsDate::NowGmt(), mode, nullptr);
}

void GroupDbTest::MakeArticleDb(std::int32_t id, std::uint32_t articles) const {
  // One 32-byte header record comes before the article records: 3 articles give 128 bytes, and the
  // count stored at offset 8 is 4.
  std::vector<std::uint8_t> header(32 * (articles + 1), 0);
  PutLE32(header.data() + 4, 0xFFFFFFFF);
  PutLE32(header.data() + 8, articles + 1);
  WriteWholeFile(ArticleList::DatabaseFilePath(id, "IDX"), header);
  WriteWholeFile(ArticleList::DatabaseFilePath(id, "DAT"), {1, 2, 3});
}

bool GroupDbTest::HasArticleDb(std::int32_t id) const {
  // One file of the pair is enough, so a half-deleted database still counts as present.
  return FileExists(ArticleList::DatabaseFilePath(id, "IDX")) ||
         FileExists(ArticleList::DatabaseFilePath(id, "DAT"));
}

SetN GroupDbTest::SetOf(std::initializer_list<std::uint32_t> members) {
  SetN set;
  for (std::uint32_t m : members) set.Add(m);
  return set;
}

std::vector<std::int32_t> GroupDbTest::Members(const SetN& set) {
  std::vector<std::int32_t> out;
  SetNIterator it(set);
  for (std::int32_t m; (m = it.Next()) >= 0;) out.push_back(m);
  return out;
}

void OpenListTest::SetUp() {
  GroupDbTest::SetUp();
  // The clock is fixed before the merge, because Merge passes the current time to MergeGroupList.
  clockScope = std::make_unique<ScopedClock>(&clock);
  docMgr.Register(std::make_unique<ArticleIndexEntry>());
  Merge({"alt.test"});
  GroupFileView groups(docMgr);
  listId = groups.GetArticleListDocId(0);
  ASSERT_NE(listId.name1, 0);
  view = std::make_unique<ArticleListView>(listId, true);
  list = view->List();
  ASSERT_NE(list, nullptr);
}

void OpenListTest::TearDown() {
  // The view goes first, while the clock and the published document manager are still in place.
  view.reset();
  clockScope.reset();
  GroupDbTest::TearDown();
}
