/*
 * Feeds header text into a NewArticlesBuf, either as whole overview lines or one header field per
 * pass, and checks the records, reference hashes and stored summary texts that come out through
 * its X() part. The fixture gives a test its own temporary directory, a BlkFile for the summaries
 * and a freshly reset parameter table. Summaries reach the store in runs, so WriteSummaries has to
 * be called before one is read back or the store is measured. Positions in Records() start at 1.
 * Tests without the fixture check hashing, reference parsing and article number parsing on their
 * own.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleHashes.h"
#include "database/store/BlkFile.h"
#include "database/articles/NewArticlesBufX.h"
#include "database/articles/support/ArticleDbBuilder.h"
#include "support/TempDir.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"

namespace {

// The cast prints a negative hash as its 32-bit pattern, so -1 gives ffffffff; there is no zero
// padding, so the length varies.
std::string Hex(std::int32_t hash) { return FormatString("%x", static_cast<unsigned>(hash)); }

class NewArticlesBufTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parameter table is reached through static calls, so values left by one test would be
    // seen by the next; it is reset before opening here and again in TearDown.
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
    store = std::make_unique<BlkFile>(dir.File("00000001.DAT"));
  }
  void TearDown() override {
    // The store goes before the table is reset and before dir is destroyed, as its file lies in
    // that directory.
    store.reset();
    ParamTable::ResetForTesting();
  }

  // max is the number of records the buffer accepts; LinesBeyondTheLimitsAreIgnored passes 2 and
  // its third good line is ignored. A test's local buffer is gone before TearDown destroys the
  // store it was given.
  std::unique_ptr<NewArticlesBuf> MakeBuf(std::int32_t max = 100) {
    return std::make_unique<NewArticlesBuf>(1, 1, max, static_cast<std::uint32_t>(max + 10), *store, false);
  }
  // position counts from 1. The summaries are written out first and the record is looked up
  // afterwards, so that head leads to a stored text.
  std::string Summary(NewArticlesBuf& buf, std::int32_t position) {
    buf.X().WriteSummaries();
    const ArticleRec& rec = buf.X().Records()[position];
    std::string text = RecordText(*store, rec.head);
    // Compares the length kept in the record with the text read back, so a test that calls Summary
    // checks this too.
    EXPECT_EQ(text.size(), rec.summaryLength);
    return text;
  }

  TempDir dir;
  std::unique_ptr<BlkFile> store;
};

}  // namespace

TEST(ArticleHashesTest, ReferencesAndSubjects) {
  std::string list;
  std::vector<std::int32_t> hashes;
  // The hashes come out last id first, because the last reference is the nearest ancestor. The
  // text list leaves that nearest one out: three ids give the count 2, padded to two columns, then
  // <b@x> and <a@x> in hex.
  EXPECT_EQ(ParseReferences("<a@x> <b@x>\t<c@x>", &list, &hashes), 3u);
  EXPECT_EQ(list, "#  2 " + Hex(HashString("<b@x>")) + " " + Hex(HashString("<a@x>")));
  EXPECT_EQ(hashes, (std::vector<std::int32_t>{HashString("<c@x>"), HashString("<b@x>"), HashString("<a@x>")}));

  // A single id is itself the nearest one, so nothing remains for the list and it is empty.
  EXPECT_EQ(ParseReferences("<only@x>", &list, &hashes), 1u);
  EXPECT_EQ(list, "");
  EXPECT_EQ(hashes, std::vector<std::int32_t>{HashString("<only@x>")});
  // The outputs still hold the previous call's values here, so this also checks that they are
  // cleared when nothing is found.
  EXPECT_EQ(ParseReferences("", &list, &hashes), 0u);
  EXPECT_TRUE(hashes.empty());
  // An id needs both its brackets; text around a complete one is skipped.
  EXPECT_EQ(ParseReferences("garbage > no opening", &list, &hashes), 0u);
  EXPECT_EQ(ParseReferences("junk <a@x> trailing", &list, &hashes), 1u);

  // At most 50, the nearest ones.
  std::string many;
  for (int k = 0; k < 60; ++k) many += "<" + std::to_string(k) + "@x> ";
  EXPECT_EQ(ParseReferences(many, &list, &hashes), 50u);
  // The ids run from 0 to 59, so the nearest 50 are 59 down to 10. The list leaves out 59 and
  // therefore counts 49.
  EXPECT_EQ(hashes.front(), HashString("<59@x>"));
  EXPECT_EQ(hashes.back(), HashString("<10@x>"));
  EXPECT_EQ(list.substr(0, 4), "# 49");

  // Repeated prefixes go in either case, with or without a blank between them, and so do the
  // blanks before the text.
  EXPECT_EQ(std::string(SkipRePrefixes("Re: RE:re:  x")), "x");
  EXPECT_EQ(HashSubject("Re: Hello \t "), HashString("Hello"));
  EXPECT_EQ(HashMessageId("<m@x>  "), HashString("<m@x>"));
}

TEST(ArticleHashesTest, RememberedIdsHashAsTheirText) {
  // Ids that crowd the cache's slots, ids too long to keep, non-ASCII bytes
  // and a NUL (where HashString stops) all give HashString of their bytes,
  // first and again.
  std::vector<std::string> ids;
  // The largest factor, 19999 * 7919 = 158372081, still fits an int, so these 20000 ids all
  // differ.
  for (int k = 0; k < 20000; ++k) ids.push_back("<" + std::to_string(k * 7919) + ".x@news.example.com>");
  ids.push_back("<" + std::string(80, 'l') + "@x>");
  ids.push_back("<\xe4\xf6\xfc@x>");
  // The length 7 is given because a plain literal would end at the NUL; HashString sees just "<a"
  // of it.
  ids.push_back(std::string("<a\0b@x>", 7));
  ids.push_back("<");
  IdHashCache cache;
  // The second round asks again after many other ids have passed through the cache, so an answer
  // kept for another id would show up here.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& id : ids) {
      ASSERT_EQ(cache.Hash(id), HashString(id.c_str())) << id;
    }
  }
  // The references through the cache are those without it.
  ParsedReferences with, without;
  // ids[20001] is the non-ASCII id, after the 20000 numbered ones and the long one. ids[0] comes
  // twice and counts twice, which makes four references: repeats are not merged.
  const std::string refs = ids[0] + " " + ids[1] + " " + ids[0] + " " + ids[20001];
  ParseReferences(refs, with, &cache);
  ParseReferences(refs, without);
  EXPECT_EQ(with.List(), without.List());
  ASSERT_EQ(with.count, 4u);
  EXPECT_TRUE(std::equal(with.hashes, with.hashes + 4, without.hashes));
}

// Zero is the answer for a refused text, so "0" itself cannot be told from one. The largest number
// taken is 2147483647, the top of a signed 32-bit integer. Signs, blanks and trailing letters are
// refused, but leading zeros are not: "007" gives 7.
TEST(ArticleNumberTest, DigitsOnlyInRange) {
  struct {
    const char* text;
    std::uint32_t number;
  } const cases[] = {{"1", 1},   {"2147483647", 2147483647u}, {"2147483648", 0}, {"0", 0},
                     {"-5", 0},  {"+3", 0},  {"12a", 0},     {"", 0},        {" 7", 0},
                     {"99999999999", 0}, {"007", 7}};
  for (const auto& c : cases) EXPECT_EQ(ParseArticleNumber(c.text), c.number) << c.text;
}

TEST_F(NewArticlesBufTest, OverviewLineMakesARecordAndItsSummary) {
  auto buf = MakeBuf();
  // The fields are separated by tabs: number, subject, author, date, Message-ID, references, size
  // and line count. The blanks after the subject and the id are there to be trimmed.
  buf->AddOverviewLine("17\tRe: Topic  \tWho <who@x>\tMon, 02 Jan 1995 14:05:09 -0500\t<m17@x> \t"
                       "<p1@x> <p2@x>\t4321\t99999");
  NewArticlesBufX& x = buf->X();
  ASSERT_EQ(x.Count(), 1);
  const ArticleRec& rec = x.Records()[1];
  EXPECT_EQ(rec.number, 17u);
  EXPECT_EQ(rec.subjectHash, HashString("Topic"));
  EXPECT_EQ(rec.messageIdHash, HashString("<m17@x>"));
  // 14:05:09 at -0500 is 19:05:09 GMT, so this is 789004800 for the start of 2 Jan 1995 plus 68709
  // seconds.
  EXPECT_EQ(rec.date, 789073509);
  // 99999 is held at the 16-bit maximum; cutting it to its low 16 bits would give 34463.
  EXPECT_EQ(rec.lines, 65535);
  EXPECT_EQ(rec.flags, kArtLayoutCurrent);
  EXPECT_EQ(rec.threadBits, kThreadUnreadWork);
  // The summary keeps the "Re: " that the subject hash skips. Of the two references the list shows
  // only <p1@x>, since the nearest, <p2@x>, is left out of it and comes first in the hashes
  // instead.
  EXPECT_EQ(Summary(*buf, 1), "Re: Topic\tWho <who@x>\t<m17@x>\t#  1 " + Hex(HashString("<p1@x>")) + "\r\n");
  std::uint16_t count = 0;
  const std::int32_t* hashes = x.ReferenceHashes(1, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(hashes[0], HashString("<p2@x>"));
  EXPECT_EQ(x.HighestNumber(), 17);
  EXPECT_TRUE(x.TookOverview());

  // No references: no hashes; a line with missing fields still parses.
  buf->AddOverviewLine("18\tShort");
  ASSERT_EQ(x.Count(), 2);
  x.ReferenceHashes(2, count);
  EXPECT_EQ(count, 0);
  // Author, id and references are empty, but their three tabs stay, so the summary still splits
  // into four fields.
  EXPECT_EQ(Summary(*buf, 2), "Short\t\t\t\r\n");
}

TEST_F(NewArticlesBufTest, LineBreaksInFieldsBecomeBlanksAndRepeatedSubjectsHashAlike) {
  auto buf = MakeBuf();
  // CR and LF each become one blank, so "\r\n" turns into two. That is why the next two lines
  // spell the subject with two blanks: all three must hash alike.
  buf->AddOverviewLine("1\tBroken\r\nsubject\tWho\rnot\t2 Jan 1995 14:05:09 GMT\t<a@x>\n\t\t1\t2");
  buf->AddOverviewLine("2\tRe: Broken  subject\tWho\t2 Jan 1995 14:05:09 GMT\t<b@x>\t<a@x>\t1\t2");
  buf->AddOverviewLine("3\tRe: Broken  subject\tWho\t2 Jan 1995 14:05:09 GMT\t<c@x>\t<a@x>\t1\t2");
  NewArticlesBufX& x = buf->X();
  ASSERT_EQ(x.Count(), 3);
  EXPECT_EQ(Summary(*buf, 1), "Broken  subject\tWho not\t<a@x>\t\r\n");
  // The id's line break is a trailing blank, trimmed before hashing.
  EXPECT_EQ(x.Records()[1].messageIdHash, HashString("<a@x>"));
  for (std::int32_t p = 1; p <= 3; ++p) {
    EXPECT_EQ(x.Records()[p].subjectHash, HashString("Broken  subject")) << p;
  }
}

TEST_F(NewArticlesBufTest, LinesBeyondTheLimitsAreIgnored) {
  // The four refused lines take no room, so 5 and 6 fill the two places. 7 comes too late, and it
  // does not raise the highest number either.
  auto buf = MakeBuf(2);
  for (const char* line : {"x\tbad number", "0\tzero", "-4\tnegative", "2147483648\ttoo big",
                           "5\tone", "6\ttwo", "7\tthree"}) {
    buf->AddOverviewLine(line);
  }
  EXPECT_EQ(buf->X().Count(), 2);
  EXPECT_EQ(buf->X().Records()[2].number, 6u);
  EXPECT_EQ(buf->X().HighestNumber(), 6);
}

TEST_F(NewArticlesBufTest, LongLineArrivesInPiecesAndOnlyTheFirstIsParsed) {
  auto buf = MakeBuf();
  // The second piece would make a bogus article if it were parsed.
  buf->AddOverviewLine("30\tLong subject " + std::string(2000, 's'), false);
  buf->AddOverviewLine("31\tbogus\tb@x\tdate\t<bogus@x>", false);
  buf->AddOverviewLine("tail of the line", true);
  buf->AddOverviewLine("32\tNext\tn@x\tMon, 02 Jan 1995 14:05:09 GMT\t<n@x>\t\t1\t2");
  ASSERT_EQ(buf->X().Count(), 2);
  EXPECT_EQ(buf->X().Records()[1].number, 30u);
  // Only the first 1000 characters are compared, which leaves open where a long subject is cut.
  EXPECT_EQ(Summary(*buf, 1).substr(0, 1000), ("Long subject " + std::string(2000, 's')).substr(0, 1000));
  EXPECT_EQ(buf->X().Records()[2].number, 32u);
}

TEST_F(NewArticlesBufTest, StoredArticlesListedAgainAreDroppedAndSeen) {
  auto buf = MakeBuf();
  ArticleRec stored[2];
  // A record with the current layout flag is known by its Message-ID and subject hashes. The
  // second one lacks the flag and is known by its number, hence HasNumberKeys.
  stored[0].flags = kArtLayoutCurrent;
  stored[0].messageIdHash = HashMessageId("<known@x>");
  stored[0].subjectHash = HashSubject("Known");
  stored[1].number = 77;  // older layout: known by its number
  buf->X().RegisterStored(stored, 2);
  EXPECT_TRUE(buf->X().IdTable().HasNumberKeys());

  // 50 matches the first stored record through its hashes, as HashSubject skips the "Re: " and the
  // number plays no part. 77 matches the second by number alone, although its subject and id are
  // new.
  buf->AddOverviewLine("50\tRe: Known\ta@x\tdate\t<known@x>");
  buf->AddOverviewLine("77\tSomething\ta@x\tdate\t<other@x>");
  buf->AddOverviewLine("78\tNew\ta@x\tdate\t<new@x>");
  buf->AddOverviewLine("79\tNew\ta@x\tdate\t<new@x>");  // two copies of a new one are kept
  EXPECT_EQ(buf->X().Count(), 2);
  // A dropped line still leaves a trace: it marks the stored record as seen.
  EXPECT_TRUE(buf->X().IdTable().IsSeen(stored[0]));
  EXPECT_TRUE(buf->X().IdTable().IsSeen(stored[1]));
  buf->X().WriteSummaries();  // the intake writes its summary lines in runs
  std::int32_t used, size, needed;
  store->GetStats(size, used, needed);
  // The summaries of 78 and 79 take one 512-byte block each.
  EXPECT_EQ(used, 2 * 512);  // a dropped line writes nothing
}

TEST_F(NewArticlesBufTest, XhdrSeriesBuildsRecords) {
  auto buf = MakeBuf();
  // Here each header field has a pass of its own. The SUBJECT pass creates the records, later
  // passes fill them in by article number, and the cursor is rewound before each pass.
  buf->RewindCursor();
  // The tab becomes a blank, since a tab inside the subject would add a field to the summary.
  buf->AddSubjectLine("10 First\tsubject");
  buf->AddSubjectLine("11 Second");
  buf->AddSubjectLine("12 Third");
  buf->AddSubjectLine("nonumber Fourth");
  buf->RewindCursor();
  // Out of order, with a line for a number the SUBJECT pass did not give.
  buf->AddFromLine("12 c@x");
  buf->AddFromLine("99 nobody@x");
  // Both line break characters turn into blanks, so what follows them stays part of the author
  // field.
  buf->AddFromLine("10 a@x\r\nInjected: yes");
  buf->AddFromLine("11 (none)");
  buf->RewindCursor();
  buf->AddLinesLine("10 5");
  buf->AddLinesLine("11 (none)");
  buf->RewindCursor();
  buf->AddDateLine("10 Mon, 02 Jan 1995 14:05:09 -0500");
  buf->RewindCursor();
  buf->AddMessageIdLine("10 <10@x>");
  buf->AddMessageIdLine("11 <11@x>");
  buf->AddMessageIdLine("12 <12@x>");
  buf->RewindCursor();
  buf->AddReferencesLine("10 (none)");
  buf->AddReferencesLine("11 <10@x>");
  // 12 gets no REFERENCES line.
  NewArticlesBufX& x = buf->X();
  EXPECT_EQ(x.Count(), 3);
  // 12 goes because its references never came, while "(none)" for 10 counts as an answer. 11 stays
  // although it has no DATE line.
  x.DropIncomplete();
  ASSERT_EQ(x.Count(), 2);
  const ArticleRec& first = x.Records()[1];
  EXPECT_EQ(first.number, 10u);
  EXPECT_EQ(first.lines, 5);
  EXPECT_EQ(first.date, 789073509);
  EXPECT_EQ(first.subjectHash, HashString("First subject"));
  EXPECT_EQ(first.messageIdHash, HashString("<10@x>"));
  EXPECT_EQ(Summary(*buf, 1), "First subject\ta@x  Injected: yes\t<10@x>\t\r\n");
  // "(none)" is an empty text.
  EXPECT_EQ(x.Records()[2].number, 11u);
  EXPECT_EQ(x.Records()[2].lines, 0);
  EXPECT_EQ(Summary(*buf, 2), "Second\t\t<11@x>\t\r\n");
  std::uint16_t count;
  EXPECT_EQ(x.ReferenceHashes(2, count)[0], HashString("<10@x>"));
  // 12 still counts here although its record has been dropped.
  EXPECT_EQ(x.HighestNumber(), 12);
  EXPECT_FALSE(x.TookOverview());
}

TEST_F(NewArticlesBufTest, XhdrRecordsMissingAFieldOrDuplicatesAreDropped) {
  auto buf = MakeBuf();
  ArticleRec stored;
  stored.flags = kArtLayoutCurrent;
  stored.messageIdHash = HashMessageId("<old@x>");
  stored.subjectHash = HashSubject("Old");
  buf->X().RegisterStored(&stored, 1);
  // Record 1 gets its fields but matches the stored article by id and subject, so it is dropped
  // and the stored one marked seen. Record 2 goes because it has no author line.
  buf->AddSubjectLine("1 Old");
  buf->AddSubjectLine("2 No author");
  buf->AddFromLine("1 a@x");
  buf->AddMessageIdLine("1 <old@x>");
  buf->AddMessageIdLine("2 <2@x>");
  buf->AddReferencesLine("1 ");
  buf->AddReferencesLine("2 ");
  buf->X().DropIncomplete();
  EXPECT_EQ(buf->X().Count(), 0);
  EXPECT_TRUE(buf->X().IdTable().IsSeen(stored));
}

TEST_F(NewArticlesBufTest, AvailableNumbers) {
  auto buf = MakeBuf();
  EXPECT_FALSE(buf->X().HasAvailableNumbers());
  // Only the number at the start of a line counts: the 25 after it is no article number, and "x12"
  // does not start with a digit.
  buf->AddAvailableNumber("100 25");
  buf->AddAvailableNumber("101");
  buf->AddAvailableNumber("x12 3");
  EXPECT_TRUE(buf->X().HasAvailableNumbers());
  EXPECT_TRUE(buf->X().IsAvailable(100));
  EXPECT_TRUE(buf->X().IsAvailable(101));
  EXPECT_FALSE(buf->X().IsAvailable(12));
  EXPECT_FALSE(buf->X().IsAvailable(25));
}

TEST_F(NewArticlesBufTest, ManyOutOfOrderLinesAllMatch) {
  const int n = 2000;
  auto buf = MakeBuf(n);
  for (int k = 1; k <= n; ++k) buf->AddSubjectLine(std::to_string(k) + " S" + std::to_string(k));
  for (const char* field : {"from", "id"}) {
    buf->RewindCursor();
    // Counting down sends the lines in against the order of the records, so the match cannot rely
    // on the next line belonging to the next record.
    for (int k = n; k >= 1; --k) {
      const std::string line = std::to_string(k) + " " + field + std::to_string(k);
      if (field[0] == 'f') buf->AddFromLine(line);
      else buf->AddMessageIdLine(line);
    }
  }
  buf->RewindCursor();
  // The empty text after the blank still counts as an answer; without these lines DropIncomplete
  // would remove the records.
  for (int k = 1; k <= n; ++k) buf->AddReferencesLine(std::to_string(k) + " ");
  buf->X().DropIncomplete();
  ASSERT_EQ(buf->X().Count(), n);
  EXPECT_EQ(Summary(*buf, 1234), "S1234\tfrom1234\tid1234\t\r\n");
}
