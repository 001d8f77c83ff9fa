/*
 * Builds article stores and an outbox of known size and content, so that tests can measure what
 * purging and compaction do to them. SetUp replaces the clock, the disk space source, the error
 * handler and the purge host with ones the fixture controls, and TearDown puts them back. Fill and
 * FillOutBox write the data, MarkRead and SetReadBodyRule decide what a purge takes, and Figures
 * and OutBoxFigures read the store sizes before and after.
 */
#include "app/support/PurgeFixture.h"

#include <algorithm>

#include "database/articles/ArticleList.h"
#include "database/articles/ArticleListDir.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/store/StreamFile.h"
#include "database/text/TextBuf.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "foundation/TextHelpers.h"
#include "messages/OutBox.h"
#include "messages/OutBoxView.h"
#include "msgformat/MsgFields.h"
#include "foundation/XError.h"
#include "platform/FreeDiskSpace.h"
#include "toolkit/AppHooks.h"

void PurgeCompactTest::SetUp() {
  GroupDbTest::SetUp();
  clockScope = std::make_unique<ScopedClock>(&clock);
  docMgr.Register(std::make_unique<OutBoxIndexEntry>());
  // The value is read at each call, so a test can change freeSpace between runs.
  SetFreeDiskSpaceSource([this](const std::string& path) {
    freeSpaceAsked.push_back(path);
    return freeSpace;
  });
  SetErrorHandlerHook([this](const std::exception& e) {
    // An XError gives its own text; any other exception is recorded by its what() string.
    const auto* x = dynamic_cast<const XError*>(&e);
    errors.push_back(x ? x->Text() : e.what());
  });
  InstallPurgeHost(&runs);
  Merge({"alt.one", "alt.three", "alt.two"});
  groups = std::make_unique<GroupFileView>(docMgr);
}

void PurgeCompactTest::TearDown() {
  // The group view closes while the database still exists, and the hooks that capture this fixture
  // are removed before its members are destroyed.
  groups.reset();
  InstallPurgeHost(nullptr);
  SetErrorHandlerHook({});
  SetFreeDiskSpaceSource({});
  clockScope.reset();
  GroupDbTest::TearDown();
}

std::int32_t PurgeCompactTest::GroupId(std::int32_t group) {
  // The number comes from the document id of the group's article list. It is the key for the store
  // statistics and the article count, and differs in meaning from the group's position that the
  // other helpers take.
  return groups->GetArticleListDocId(group).name1;
}

void PurgeCompactTest::Fill(std::int32_t group, int articles, std::size_t bodyBytes) {
  ArticleListView view(groups->GetArticleListDocId(group), true);
  ArticleList* list = view.List();
  ASSERT_NE(list, nullptr);
  std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(3, 1, articles);
  ASSERT_TRUE(buf);
  for (int n = 1; n <= articles; ++n) {
    // The group's position is part of the message id, so articles in different groups never share
    // one: article 2 of group 1 is <1.2@x>.
    buf->AddOverviewLine(FormatString(
        "%d\tSubject %d\tA Poster <poster@example.com>\t21 Dec 2026 00:%02d:00 GMT\t<%d.%d@x>\t\t100\t10",
        n, n, n % 60, group, n));
  }
  list->MergeNewArticles(*buf, true);
  ASSERT_EQ(list->GetCount(), articles);
  const std::string body = "Subject: x\r\n\r\n" + std::string(bodyBytes, 'b') + "\r\n";
  for (std::int32_t i = 0; i < articles; ++i) {
    std::unique_ptr<OStreamFile> writer = list->OpenBodyWriter(i);
    ASSERT_TRUE(writer);
    // Write takes a 16-bit length, so the body goes out in pieces of at most 60000 bytes. With
    // bodyBytes 130000 the headers and line end add 16, and the pieces are 60000, 60000 and 10016.
    for (std::size_t at = 0; at < body.size(); at += 60000) {
      const std::size_t n = std::min<std::size_t>(60000, body.size() - at);
      writer->Write(body.data() + at, static_cast<std::uint16_t>(n));
    }
    list->StoreBody(i, std::move(writer));
  }
}

void PurgeCompactTest::SetReadBodyRule(std::int32_t group, std::uint16_t mode) {
  ArticleListView view(groups->GetArticleListDocId(group), true);
  // Starts from the current properties, so that settings other than the purge rules keep their
  // values. Only the rule for read articles with a body takes the caller's mode.
  GroupProps props = view.List()->GetGroupProps(false);
  props.selPurge = kSelOwn;
  props.purgeUnreadNoBody = {1, 3000};
  props.purgeUnreadBody = {3, 30};
  props.purgeReadNoBody = {1, 3000};
  props.purgeReadBody = {mode, 30};
  view.List()->SetGroupProps(props);
}

void PurgeCompactTest::MarkRead(std::int32_t group, std::int32_t first, std::int32_t count) {
  ArticleListView view(groups->GetArticleListDocId(group), true);
  SetN set;
  // The set holds positions in the list, not article numbers: first 2 and count 3 mark positions
  // 2, 3 and 4.
  for (std::int32_t i = first; i < first + count; ++i) set.Add(static_cast<std::uint32_t>(i));
  view.List()->SetReadSet(&set, true);
}

void PurgeCompactTest::FillWithHoles(std::int32_t group, int articles, std::size_t bodyBytes,
                                     int emptied) {
  // The order matters: the bodies must be stored, the rule set and the articles marked read before
  // the purge, which otherwise has nothing to empty. emptied must be at least 1, or the check for
  // holes below fails.
  Fill(group, articles, bodyBytes);
  SetReadBodyRule(group, 2);
  MarkRead(group, 0, emptied);
  ArticleListView view(groups->GetArticleListDocId(group), true);
  view.List()->Purge(nullptr);
  ASSERT_TRUE(Figures(group).HasHoles());
  // Later purges leave the group alone.
  SetReadBodyRule(group, 3);
}

StoreFigures PurgeCompactTest::Figures(std::int32_t group) {
  StoreFigures f;
  GetArticleStoreStats(static_cast<std::uint32_t>(GroupId(group)), f.fileSize, f.used, f.needed);
  return f;
}

std::int32_t PurgeCompactTest::Count(std::int32_t group) {
  return ArticleList::CountArticles(GroupId(group));
}

void PurgeCompactTest::FillOutBox(int messages, std::size_t bodyBytes, int deleted) {
  OutBoxView outbox(docMgr);
  for (int n = 0; n < messages; ++n) {
    // Each message is saved through a new view of its own, and the save must return 1 for the
    // filling to go on.
    MsgView view(docMgr, 0, -1);
    MsgFields fields;
    fields.Set(kFieldFrom, "Joe <joe@example.com>");
    fields.Set(kFieldNewsgroups, "alt.one");
    fields.Set(kFieldSubject, FormatString("Message %d", n));
    TextBuf text;
    text.Clear();
    const std::string body(bodyBytes, 'm');
    text.AppendRaw(body.data(), static_cast<std::uint32_t>(body.size()));
    ASSERT_EQ(view.SaveMessage(false, false, SAVE_KEEP, true, fields, text), 1);
  }
  SetN gone;
  // Collects positions 0 to deleted - 1 and purges them in one call; with deleted 2 the set is {0,
  // 1}.
  for (int n = 0; n < deleted; ++n) gone.Add(static_cast<std::uint32_t>(n));
  outbox.GetOutBox()->Purge(gone);
}

StoreFigures PurgeCompactTest::OutBoxFigures() {
  OutBoxView outbox(docMgr);
  const OutBoxStoreStats stats = outbox.GetStoreStats();
  return {stats.fileSize, stats.usedBytes, stats.neededBytes};
}

std::vector<std::string> PurgeCompactTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
  return texts;
}
