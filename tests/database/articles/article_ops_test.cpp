/*
 * Runs ArticleFile directly on real files in a temporary directory, without the list document
 * above it. The fixture builds six header-only articles; the tests then change marks, store,
 * replace or delete bodies, and compare the results with the raw records in the store. The file
 * reports changes to a recording owner and shares the set of pending articles with the test, so
 * both sides can alter it. After operations that move records, the store is checked for blocks
 * that were lost, leaked or used twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/store/StreamFile.h"
#include "database/articles/support/ArticleDbBuilder.h"
#include "support/TempDir.h"
#include "foundation/ParamTable.h"

namespace {

constexpr std::uint32_t kGroup = 0x42;

SetN Of(std::initializer_list<std::uint32_t> members) {
  SetN set;
  for (std::uint32_t m : members) set.Add(m);
  return set;
}

// The iterator signals its end with a negative number, so the loop tests the signed value before
// it is converted.
std::vector<std::uint32_t> Members(const SetN& set) {
  std::vector<std::uint32_t> out;
  SetNIterator it(set);
  for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) out.push_back(static_cast<std::uint32_t>(m));
  return out;
}

// Collects what ReadBody delivers. The length starts at -1, which tells a reader that was not
// called from one that was told 0.
class BodyCollector : public ArticleBodyReader {
 public:
  void Receive(IStreamFile* stream, std::int32_t length) override {
    called = true;
    this->length = length;
    text.clear();
    // A null stream means there is no body; the length is recorded by then and the text stays
    // empty.
    if (!stream) return;
    char buf[1000];
    // The buffer is smaller than most bodies used here, so a text is put together from several
    // reads until one returns 0.
    for (std::uint16_t n; (n = stream->Read(buf, sizeof buf)) > 0;) text.append(buf, n);
  }
  bool called = false;
  std::int32_t length = -1;
  std::string text;
};

// Builds a text of whole lines, so the body may be up to one line longer than asked for. Each line
// carries its own offset, which makes a misplaced or repeated piece show up in a comparison.
std::string Article(const std::string& headers, std::size_t bodyBytes) {
  std::string body;
  while (body.size() < bodyBytes) body += "line of the body " + std::to_string(body.size()) + "\r\n";
  return headers + "\r\n" + body;
}

// Six articles: a thread of three, one alone, a thread of two.
class ArticleOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings and group defaults are global, so they are reset before the file is opened;
    // otherwise values from another test would show through.
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
    DefGroupProps::ResetForTesting();
    file = std::make_unique<ArticleFile>(&owner, &pending, kGroup);
    std::vector<OverviewArticle> articles;
    const char* subjects[] = {"Thread one", "Re: Thread one", "Re: Thread one", "Alone", "Pair",
                              "Re: Pair"};
    const char* authors[] = {"Ann <ann@x.org>", "bob@x.org (Bob Builder)", "carl@x.org",
                             "Dora D <dora@x.org>", "Eve <eve@x.org>", "Fay <fay@x.org>"};
    for (std::uint32_t k = 0; k < 6; ++k) {
      OverviewArticle a;
      a.number = 100 + k;
      a.subject = subjects[k];
      a.from = authors[k];
      articles.push_back(a);
    }
    // The list gives the thread lengths: indexes 0..2, 3 and 4..5, with the article numbers 100 to
    // 105.
    AddArticles(*file, articles, {3, 1, 2});
    // Building the articles sends notices too. They are dropped so that a test counts its own.
    owner.notes.clear();
  }
  void TearDown() override {
    // The file is closed while the settings are still open, and before the directory disappears.
    file.reset();
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
  }

  // Write takes a 16-bit length, so a longer text has to go in pieces; 70000 bytes take 24 calls
  // of up to 3000. The writer is then handed over to the file.
  void StoreBody(std::int32_t i, const std::string& text) {
    std::unique_ptr<OStreamFile> w = file->OpenBodyWriter(i);
    ASSERT_TRUE(w);
    for (std::size_t done = 0; done < text.size();) {
      auto n = static_cast<std::uint16_t>(std::min<std::size_t>(text.size() - done, 3000));
      w->Write(text.data() + done, n);
      done += n;
    }
    file->StoreBody(i, std::move(w));
  }

  std::string Body(std::int32_t i) {
    BodyCollector reader;
    file->ReadBody(i, reader);
    return reader.text;
  }

  // A record begins with its summary line, and summaryLength says where it ends. What follows is
  // the article or the note.
  std::string Summary(std::int32_t i) {
    ArticleRec rec;
    EXPECT_TRUE(file->ReadRecord(i, rec));
    return RecordText(*file->Store(), rec.head).substr(0, rec.summaryLength);
  }

  ArticleRec Rec(std::int32_t i) {
    ArticleRec rec;
    EXPECT_TRUE(file->ReadRecord(i, rec));
    return rec;
  }

  // No block belongs to two records, and the maps on disk call every block
  // of every record used.
  void ExpectSoundStore() {
    // The maps are checked as they are on disk, so changes still held in memory must be written
    // first.
    file->FlushStore();
    const std::vector<std::uint8_t> dat = ReadWholeFile(dir.File("00000042.DAT"));
    std::set<std::int32_t> seen;
    for (std::int32_t i = 0; i < file->GetCount(); ++i) {
      for (std::int32_t b : RecordBlocks(*file->Store(), Rec(i).head)) {
        // The insert fails if another record already claimed the block.
        EXPECT_TRUE(seen.insert(b).second) << "block " << b << " twice";
        EXPECT_TRUE(MarkedUsedOnDisk(dat, b)) << "block " << b << " of article " << i;
      }
    }
    std::int32_t size, used, needed;
    file->Store()->GetStats(size, used, needed);
    // Blocks are 512 bytes, so ten blocks in use must be reported as 5120. More means that blocks
    // leaked, less that a record uses blocks counted as free.
    EXPECT_EQ(used, static_cast<std::int32_t>(seen.size()) * 512) << "blocks lost or leaked";
  }

  TempDir dir;
  RecordingOwner owner;
  SetN pending;
  // Declared last and so destroyed first: the file holds pointers to `owner` and `pending`, and
  // its files lie in `dir`.
  std::unique_ptr<ArticleFile> file;
};

}  // namespace

TEST_F(ArticleOpsTest, ItemsDescribeArticlesAndCollapsedThreads) {
  // The second argument is the end of the range, not included: 0, 3 describes the whole first
  // thread as one collapsed row.
  ArticleItem item = file->GetItem(0, 3);
  EXPECT_STREQ(item.subject, "Thread one");
  EXPECT_EQ(item.GetAuthorName(), "Ann");
  EXPECT_EQ(item.threadPosition, kItemThreadStart);
  EXPECT_EQ(item.state, kItemHeaderOnly);
  EXPECT_EQ(item.unread, 1);
  // Three forms of author are covered: a name before the address, a name in brackets after it, and
  // a bare address, which is shown as it is.
  EXPECT_EQ(file->GetItem(1, 2).GetAuthorName(), "Bob Builder");
  EXPECT_EQ(file->GetItem(2, 3).GetAuthorName(), "carl@x.org");
  EXPECT_EQ(file->GetItem(2, 3).threadPosition, kItemFollowUp);
  EXPECT_EQ(file->GetItem(2, 3).depth, 1);
  EXPECT_EQ(file->GetItem(3, 4).threadPosition, kItemWholeThread);

  // A collapsed thread shows what any of its articles shows.
  file->SetReadSet(nullptr, true);
  file->SetRead(2, false);
  file->SetMarked(Of({1}), true);
  pending.Add(2);
  // Article 1 is marked and article 2 is pending and unread. For the state, pending wins over
  // marked.
  item = file->GetItem(0, 3);
  EXPECT_EQ(item.unread, 1);
  EXPECT_EQ(item.marked, 1);
  EXPECT_EQ(item.state, kItemPending);
  // The range 0, 1 covers the first article alone, which is read; the unread one further down no
  // longer counts.
  EXPECT_EQ(file->GetItem(0, 1).unread, 0);
  EXPECT_EQ(file->GetItem(1, 0).state, kItemMarked);  // a range end not above i tests i alone

  item = file->GetItem(6, 7);
  EXPECT_EQ(item.state, kItemNoArticle);
  EXPECT_STREQ(item.subject, "");
  EXPECT_EQ(file->GetItem(-1, 2).state, kItemNoArticle);
  EXPECT_EQ(file->GetMessageId(4), "<104@test>");
  EXPECT_EQ(file->GetArticleNumber(5), 105u);
  EXPECT_EQ(file->GetArticleNumber(6), 0u);
}

TEST_F(ArticleOpsTest, UnreadSummaryShowsAsUnableToRead) {
  ArticleRec rec = Rec(0);
  rec.head = 1;  // a map block: no record there
  char buffer[kSummaryArea + 1];
  file->ReadSummary(rec, buffer);
  EXPECT_STREQ(buffer, "[Unable to read article]\tUnknown\t\t");
  // The replacement text has the tabs of a real summary, so it splits into subject and author like
  // one.
  ArticleItem item(file->ReadSummaryText(rec));
  EXPECT_STREQ(item.subject, "[Unable to read article]");
  EXPECT_STREQ(item.author, "Unknown");
}

TEST_F(ArticleOpsTest, ReadStateOfIgnoredArticlesIsNotCounted) {
  EXPECT_EQ(file->GetUnreadCount(), 6);
  file->SetThreadWatch(Of({3}), TriSet::kIgnored);
  EXPECT_EQ(file->GetUnreadCount(), 5);
  // The result tells whether the unread count changed, not whether the article did. Ignored
  // article 3 does become read, but it had already left the count.
  EXPECT_FALSE(file->SetRead(3, true));
  EXPECT_FALSE(file->UnreadSet().Contains(3));
  EXPECT_EQ(file->GetUnreadCount(), 5);
  EXPECT_FALSE(file->SetRead(3, true));  // no change at all

  // Article 3 is already read and 40 lies past the end, so 2 and 4 are the ones that change. The
  // count falls from 5 to 3, and there are two notices.
  const SetN some = Of({2, 3, 4, 40});
  file->SetReadSet(&some, true);
  ASSERT_EQ(owner.notes.size(), 2u);
  EXPECT_EQ(owner.notes[0].arg, 2);
  EXPECT_EQ(owner.notes[1].arg, 4);
  EXPECT_EQ(owner.notes[1].sub, 2);
  EXPECT_EQ(file->GetUnreadCount(), 3);

  std::int32_t next = -1;
  EXPECT_TRUE(file->FindNextUnread(2, false, next));
  EXPECT_EQ(next, 5);
  // With true the search skips the rest of the thread it starts in. Articles 0 and 1 are still
  // unread, yet 5 is found.
  EXPECT_TRUE(file->FindNextUnread(0, true, next));  // past thread one
  EXPECT_EQ(next, 5);
  EXPECT_FALSE(file->FindNextUnread(6, false, next));
  EXPECT_FALSE(file->FindNextUnread(9, true, next));
  EXPECT_EQ(Members(file->UnreadPlain()), (std::vector<std::uint32_t>{0, 1, 5}));
}

TEST_F(ArticleOpsTest, ThreadsAndSearch) {
  std::int32_t first = -1;
  EXPECT_EQ(file->GetThreadExtent(1, first), 3);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(file->GetThreadExtent(5, first), 2);
  EXPECT_EQ(first, 4);
  // An index past the end gives a thread of one starting at 0, so `first` is overwritten even
  // then.
  EXPECT_EQ(file->GetThreadExtent(6, first), 1);
  EXPECT_EQ(first, 0);
  EXPECT_FALSE(file->IsLastInThread(1));
  EXPECT_TRUE(file->IsLastInThread(3));

  std::int32_t found = -1;
  EXPECT_TRUE(file->FindText("PAIR", 0, found));
  EXPECT_EQ(found, 4);
  EXPECT_TRUE(file->FindText("builder", 0, found));
  EXPECT_EQ(found, 1);
  EXPECT_TRUE(file->FindText("x.org", 0, found));  // only where it is the whole author
  EXPECT_EQ(found, 2);
  EXPECT_FALSE(file->FindText("ann@", 0, found));
  EXPECT_FALSE(file->FindText("Thread", 3, found));
}

TEST_F(ArticleOpsTest, MarksFollowTheBodies) {
  StoreBody(3, Article("Subject: Alone", 200));
  EXPECT_TRUE(file->SetMarked(Of({3}), true).IsEmpty());  // it has its body
  // The result holds the articles that changed. Article 3 has its body and is left out.
  EXPECT_EQ(Members(file->SetMarked(Of({2, 3}), true)), std::vector<std::uint32_t>{2});
  EXPECT_EQ(Members(file->MarkForDecode(Of({2}))), std::vector<std::uint32_t>{2});
  EXPECT_TRUE(file->DecodeSet().Contains(2));
  // Marking for decoding moves the article from one set to the other, so it is not in both.
  EXPECT_FALSE(file->MarkedSet().Contains(2));
  EXPECT_TRUE(file->SetMarked(Of({2}), true).IsEmpty());  // marked for decoding already
  // Clearing the mark also takes back a mark for decoding, which is why 2 is reported as changed.
  EXPECT_EQ(Members(file->SetMarked(Of({2}), false)), std::vector<std::uint32_t>{2});

  // A saved note that was not retrieved again needs its body.
  file->ReplaceWithSavedNote(3, "/tmp/saved.bin", false, false);
  EXPECT_EQ(Members(file->SetMarked(Of({3}), true)), std::vector<std::uint32_t>{3});
  // The filter also enters what it returns into the pending set. Asking again for the same
  // articles therefore yields nothing, and a body is not requested twice.
  EXPECT_EQ(Members(file->FilterForRetrieval(Of({0, 3}))), (std::vector<std::uint32_t>{0, 3}));
  EXPECT_TRUE(file->FilterForRetrieval(Of({0, 3})).IsEmpty());  // both pending now
}

TEST_F(ArticleOpsTest, WatchingAThreadMarksItsHeaderOnlyArticles) {
  StoreBody(0, Article("Subject: Thread one", 100));
  SetN changed = file->SetThreadWatch(Of({1}), TriSet::kWatched);
  // Article 1 alone was selected, but the setting belongs to the thread and reaches its three
  // articles.
  EXPECT_EQ(Members(changed), (std::vector<std::uint32_t>{0, 1, 2}));
  // Article 0 has its body already, so watching marks just the other two.
  EXPECT_EQ(Members(file->MarkedSet().Bits()), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(file->WatchSets().Get(0), TriSet::kWatched);
  EXPECT_TRUE(file->WatchSets().HasWatched());
  // The setting can be lifted through another article of the thread, and the marks for retrieval
  // go with it.
  file->SetThreadWatch(Of({2}), TriSet::kNone);
  EXPECT_TRUE(file->MarkedSet().IsEmpty());
  EXPECT_FALSE(file->WatchSets().HasWatched());

  file->SetThreadWatch(Of({5}), TriSet::kIgnored);
  EXPECT_EQ(file->WatchSets().Get(4), TriSet::kIgnored);
  EXPECT_EQ(file->GetUnreadCount(), 4);
  // Index 9 is past the end and is dropped from the result.
  EXPECT_EQ(Members(file->SetKept(Of({4, 9}), true)), std::vector<std::uint32_t>{4});
}

TEST_F(ArticleOpsTest, RetrievedBodyIsStoredAndMakesTheArticleUnread) {
  file->SetRead(4, true);
  file->SetMarked(Of({4}), true);
  pending.Add(4);
  // 70000 bytes are more than a 16-bit length can hold, and they spread over many blocks.
  const std::string text = Article("From: Eve <eve@x.org>\r\nSubject: Pair", 70000);
  StoreBody(4, text);
  EXPECT_TRUE(file->HasBody(4));
  // Storing a body makes the article unread again and removes its mark and its pending entry.
  EXPECT_TRUE(file->UnreadSet().Contains(4));
  EXPECT_FALSE(file->MarkedSet().Contains(4));
  EXPECT_FALSE(pending.Contains(4));
  EXPECT_EQ(Body(4), text);
  EXPECT_EQ(file->GetItem(4, 5).state, kItemBodyStored);
  std::unique_ptr<IStreamFile> stream = file->OpenArticleStream(4);
  ASSERT_TRUE(stream);
  // The stream opens behind the summary line, so what remains is exactly the stored text.
  EXPECT_EQ(stream->Length() - stream->Position(), static_cast<std::int32_t>(text.size()));

  // Retrieving it again replaces the whole record, and nothing leaks.
  StoreBody(4, Article("Subject: Pair", 1000));
  EXPECT_EQ(Body(4), Article("Subject: Pair", 1000));
  // The second text has no From line, yet the author is still there: the summary is carried over
  // from the old record and not built from the new text.
  EXPECT_EQ(Summary(4), "Pair\tEve <eve@x.org>\t<104@test>\t\r\n");
  ExpectSoundStore();

  BodyCollector none;
  file->ReadBody(5, none);
  EXPECT_TRUE(none.called);
  // The reader is called even when there is no body, with length 0, so the caller gets an answer
  // in either case.
  EXPECT_EQ(none.length, 0);
  EXPECT_FALSE(file->OpenArticleStream(5));
}

TEST_F(ArticleOpsTest, AbortedRetrievalKeepsThePreviousText) {
  StoreBody(1, Article("Subject: old", 3000));
  std::unique_ptr<OStreamFile> w = file->OpenBodyWriter(1);
  const std::string partial(5000, 'p');
  w->Write(partial.data(), static_cast<std::uint16_t>(partial.size()));
  pending.Add(1);
  // The new text was written beside the old record, which is replaced only when a body is stored.
  // Aborting gives up the new blocks and leaves the old text as it was.
  file->AbortBody(1, std::move(w));
  EXPECT_FALSE(pending.Contains(1));
  EXPECT_EQ(Body(1), Article("Subject: old", 3000));
  ExpectSoundStore();
}

TEST_F(ArticleOpsTest, FailedRetrievalMarksUnavailableOrApologises) {
  // A null writer reports that the retrieval failed. An article that is just a header is then
  // marked unavailable.
  file->StoreBody(0, nullptr);
  EXPECT_EQ(Rec(0).GetBodyState(), kBodyUnavailable);
  EXPECT_EQ(file->GetItem(0, 1).state, kItemUnavailable);

  file->ReplaceWithSavedNote(5, "/data/pic.jpg", false, false);
  file->StoreBody(5, nullptr);
  // A saved note keeps its text and its file name, and the apology is added at the end. Marking it
  // unavailable instead would hide where the file was saved.
  const std::string note = Summary(5) + "X-Attachment: /data/pic.jpg\r\n" +
                           "\r\n\r\n[Saved as file: /data/pic.jpg]\r\n" +
                           "\r\n[Sorry.  This article's body is no longer available.]\r\n";
  EXPECT_EQ(RecordText(*file->Store(), Rec(5).head), note);
  EXPECT_EQ(file->GetSavedFileName(5), "/data/pic.jpg");
  EXPECT_TRUE(file->GetItem(5, 6).saved);
  ExpectSoundStore();
}

TEST_F(ArticleOpsTest, SavedNoteLifecycle) {
  const std::string text = Article("Subject: Pair", 20000);
  StoreBody(4, text);
  file->SetRead(4, true);
  file->ReplaceWithSavedNote(4, "/home/u/a.zip", false, false);
  // Article 4 was read before; writing the note makes it unread again.
  EXPECT_TRUE(file->UnreadSet().Contains(4));
  ArticleRec rec = Rec(4);
  EXPECT_TRUE(rec.flags & kArtSavedNote);
  // The note is text in the record but does not count as a body, so the article can be retrieved
  // again.
  EXPECT_FALSE(rec.HasBody());
  const std::string noteText = "X-Attachment: /home/u/a.zip\r\n\r\n\r\n[Saved as file: /home/u/a.zip]\r\n";
  EXPECT_EQ(Body(4), noteText);

  // Retrieved again: the X-Attachment line stays first, then the article.
  StoreBody(4, text);
  rec = Rec(4);
  EXPECT_TRUE(rec.flags & kArtBodyRestored);
  EXPECT_TRUE(rec.HasBody());
  // The database puts its own line in front of the retrieved article. Without it the name of the
  // saved file would be lost.
  EXPECT_EQ(Body(4), "X-Attachment: /home/u/a.zip\r\n" + text);
  EXPECT_EQ(file->GetSavedFileName(4), "/home/u/a.zip");

  // Deleting the body returns it to the note.
  EXPECT_TRUE(file->DeleteBody(4));
  EXPECT_EQ(Body(4), noteText);
  EXPECT_FALSE(Rec(4).flags & kArtBodyRestored);
  EXPECT_FALSE(file->DeleteBody(4));  // only the note is left

  // The saved files are gone: the article is a header again.
  file->RewriteHeaderOnly(4, false);
  rec = Rec(4);
  EXPECT_EQ(rec.GetBodyState(), kBodyHeaderOnly);
  EXPECT_FALSE(rec.flags & (kArtSavedNote | kArtBodyRestored));
  // The record is back to its summary line alone, and the note and its file name are gone.
  EXPECT_EQ(RecordText(*file->Store(), rec.head), Summary(4));
  EXPECT_EQ(file->GetSavedFileName(4), "");
  ExpectSoundStore();
}

TEST_F(ArticleOpsTest, SavedFileNameComesOnlyFromTheDatabasesOwnLine) {
  // An article whose own header names a file is not a saved note.
  StoreBody(0, "X-Attachment: /etc/passwd\r\nSubject: evil\r\n\r\nbody\r\n");
  // The line stands first in the stored text, but the article is not a saved note, so no name is
  // taken from it.
  EXPECT_EQ(file->GetSavedFileName(0), "");
  EXPECT_EQ(file->GetSavedFileName(3), "");
  StoreBody(1, "Subject: x\r\nX-Attachment: /etc/passwd\r\n\r\nbody\r\n");
  file->ReplaceWithSavedNote(1, "/ok/file.bin", true, false);
  EXPECT_EQ(file->GetSavedFileName(1), "/ok/file.bin");
  StoreBody(1, "X-Attachment: /etc/shadow\r\n\r\nbody\r\n");
  // The retrieved text starts with such a line as well. The database's own line comes before it,
  // and the first one counts.
  EXPECT_EQ(file->GetSavedFileName(1), "/ok/file.bin");

  // A path cannot break out of its line.
  file->ReplaceWithSavedNote(2, "/a\r\nX-Attachment: /etc/passwd", true, false);
  // The line break in the path becomes one space, so the rest of the path cannot start a line of
  // its own.
  EXPECT_EQ(file->GetSavedFileName(2), "/a X-Attachment: /etc/passwd");
}

TEST_F(ArticleOpsTest, DeletingArticlesRenumbersAndFreesAfterTheCommit) {
  StoreBody(1, Article("Subject: Re: Thread one", 9000));
  file->SetKept(Of({3}), true);
  pending.Add(5);
  file->SetMarked(Of({4}), true);
  file->SetThreadWatch(Of({4}), TriSet::kIgnored);  // unmarks the pair again
  file->SetMarked(Of({2}), true);
  owner.notes.clear();

  // Only kept and pending articles: nothing happens.
  EXPECT_FALSE(file->DeleteArticles(Of({3, 5})));
  EXPECT_TRUE(owner.notes.empty());

  // Article 3 is kept and stays although it was selected; 0, 2 and 4 go.
  EXPECT_TRUE(file->DeleteArticles(Of({0, 2, 3, 4})));
  ASSERT_EQ(owner.notes.size(), 1u);
  EXPECT_EQ(owner.notes[0].hint, HINT_LIST_CHANGED);
  // Indexed by old position, the map gives the new one: 1 becomes 0, 3 becomes 1 and 5 becomes 2.
  // Views and sets are renumbered by it.
  EXPECT_EQ(owner.notes[0].map, (std::vector<std::int32_t>{-1, 0, -1, 1, -1, 2}));
  ASSERT_EQ(file->GetCount(), 3);
  EXPECT_EQ(file->GetArticleNumber(0), 101u);
  EXPECT_EQ(file->GetArticleNumber(1), 103u);
  EXPECT_EQ(file->GetArticleNumber(2), 105u);
  // The thread ends are mended: 101 is now first and last of thread one,
  // 105 the first of its pair.
  EXPECT_EQ(Rec(0).threadBits & (kThreadFirst | kThreadLast), kThreadFirst | kThreadLast);
  EXPECT_TRUE(Rec(2).threadBits & kThreadFirst);
  EXPECT_TRUE(file->KeptSet().Contains(1));
  EXPECT_TRUE(pending.Contains(2));
  EXPECT_TRUE(file->MarkedSet().IsEmpty());
  // The ignore setting was given through article 4, which is gone. Article 5 had it as a member of
  // the thread and keeps it at its new index 2.
  EXPECT_EQ(file->WatchSets().Get(2), TriSet::kIgnored);
  EXPECT_EQ(Body(0), Article("Subject: Re: Thread one", 9000));
  EXPECT_FALSE(file->IsDirty());
  ExpectSoundStore();

  // The index on disk holds the new records and the remapped sets.
  file.reset();
  ArticleFile again(&owner, &pending, kGroup);
  EXPECT_EQ(again.GetCount(), 3);
  EXPECT_TRUE(again.KeptSet().Contains(1));
  EXPECT_EQ(again.WatchSets().Get(2), TriSet::kIgnored);
  // The set still holds the ignored article; ignoring takes an article out of the count, not out
  // of this set.
  EXPECT_EQ(again.UnreadSet().Count(), 3u);
}

TEST_F(ArticleOpsTest, DeletedBodyOnlyWhenFree) {
  StoreBody(0, Article("Subject: Thread one", 800));
  StoreBody(3, Article("Subject: Alone", 800));
  file->SetKept(Of({0}), true);
  // A kept article refuses to lose its body, and so does a pending one below, whose retrieval may
  // still be writing. Once 3 is no longer pending, the same call succeeds.
  EXPECT_FALSE(file->DeleteBody(0));
  pending.Add(3);
  EXPECT_FALSE(file->DeleteBody(3));
  pending.Remove(3);
  EXPECT_TRUE(file->DeleteBody(3));
  EXPECT_EQ(Rec(3).GetBodyState(), kBodyHeaderOnly);
  EXPECT_EQ(RecordText(*file->Store(), Rec(3).head), Summary(3));
  EXPECT_FALSE(file->DeleteBody(1));  // header only
  ExpectSoundStore();
}

TEST_F(ArticleOpsTest, PropertiesAndClearing) {
  GroupProps props = file->GetGroupProps(false);
  props.selRetrieve = kSelOwn;
  props.sampleSize = 3;
  file->SetGroupProps(props);
  // The properties are saved at once and do not wait for the next change to the articles.
  EXPECT_FALSE(file->IsDirty());
  EXPECT_EQ(file->GetGroupProps(true).GetSampleSize(), 3);

  StoreBody(2, Article("Subject: x", 40000));
  pending.Add(1);
  // Clearing also empties the shared pending set and drops the group's own properties. Once the
  // file is closed, neither of its two files is left on disk.
  file->Clear();
  EXPECT_EQ(file->GetCount(), 0);
  EXPECT_TRUE(pending.IsEmpty());
  EXPECT_EQ(file->GetUnreadCount(), 0);
  EXPECT_FALSE(file->GetGroupProps(false).HasOverrides());
  file.reset();
  EXPECT_FALSE(FileExists(dir.File("00000042.IDX")));
  EXPECT_FALSE(FileExists(dir.File("00000042.DAT")));
}
