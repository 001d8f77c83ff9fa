/*
 * Checks how a group's article database is laid out in its index and DAT files, down to single
 * bytes, and what opening does with damaged or older files. The usual path is to open an
 * ArticleFile, change it and let it go out of scope, which saves it, and then to read the raw
 * files or open them again. Tests of damage alter the saved bytes between two openings. ParamTable
 * and the default group properties are shared by the whole process, so the fixture resets them
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/store/LittleEndian.h"
#include "database/store/StreamFile.h"
#include "database/articles/support/ArticleDbBuilder.h"
#include "support/TempDir.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {

// Written as eight upper-case hex digits in the file names, hence 00ABCDEF in Idx and Dat.
constexpr std::uint32_t kGroup = 0x00ABCDEF;

// The cast prints a negative hash as its 32-bit pattern, so -1 becomes ffffffff.
std::string Hex(std::int32_t hash) { return FormatString("%x", static_cast<unsigned>(hash)); }

// The range must lie inside the vector, as nothing is checked here; callers assert the size first.
std::string Bytes(const std::vector<std::uint8_t>& v, std::size_t from, std::size_t n) {
  return std::string(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(from + n));
}

// Takes a list of bytes because a string made from a literal would end at the first zero.
std::string Set(std::initializer_list<std::uint8_t> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class ArticleFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The table is reset before it is opened on this test's own directory, so settings of an
    // earlier test do not carry over.
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
    DefGroupProps::ResetForTesting();
  }
  void TearDown() override {
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
  }

  std::string Idx() const { return dir.File("00ABCDEF.IDX"); }
  std::string Dat() const { return dir.File("00ABCDEF.DAT"); }
  // Tests put the result in a block of its own when they need the files saved before going on,
  // since the save happens at the latest when the object is destroyed.
  std::unique_ptr<ArticleFile> Open() { return std::make_unique<ArticleFile>(&owner, &pending, kGroup); }

  // Three articles: one alone, then a thread of two; the last has three
  // references.
  void MakeThree() {
    auto file = Open();
    // The values reach for edges: 70000 lines is more than 16 bits hold, the last subject has a
    // reply prefix, and its references are parted by one blank and then by two. The final list
    // gives the thread sizes.
    AddArticles(*file,
                {{10, "First", "A Writer <writer@example.com>", "Mon, 02 Jan 1995 14:05:09 -0500",
                  "<a@x>", "", 10},
                 {11, "Other", "B <b@example.com>", "Mon, 02 Jan 1995 14:05:09 -0500", "<o@x>", "", 70000},
                 {12, "Re: Other", "C <c@example.com>", "Mon, 02 Jan 1995 14:05:09 -0500", "<r@x>",
                  "<a@x> <b@x>  <c@x>", 3}},
                {1, 2});
  }

  TempDir dir;
  RecordingOwner owner;
  SetN pending;
};

}  // namespace

TEST(ArticleRecTest, RecordLayoutByteForByte) {
  ArticleRec rec;
  rec.head = 0x01020304;
  rec.messageIdHash = -2;
  rec.number = 0x7FFFFFFF;
  rec.subjectHash = 0x11223344;
  rec.referenceHash = -0x100;
  rec.lines = 65535;
  rec.flags = 0x8900;
  rec.date = 789073509;
  rec.summaryLength = 4005;
  rec.threadBits = 0x01E3;
  std::uint8_t bytes[32];
  RecordTraits<ArticleRec>::Encode(rec, bytes);
  // Numbers are stored with the low byte first and negative ones in two's complement, so -2 is FE
  // FF FF FF. The date 789073509 is 0x2F084E65 and appears as 65 4E 08 2F; the summary length 4005
  // is 0x0FA5 and appears as A5 0F.
  const std::uint8_t expected[32] = {0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0x7F, 0x44, 0x33, 0x22, 0x11, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0x00, 0x89, 0x65, 0x4E, 0x08, 0x2F, 0xA5, 0x0F, 0xE3, 0x01};
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 32), std::vector<std::uint8_t>(expected, expected + 32));
  ArticleRec back;
  RecordTraits<ArticleRec>::Decode(bytes, back);
  // Encoding the decoded record again compares all its fields at once: a field that Decode lost
  // would change the bytes.
  RecordTraits<ArticleRec>::Encode(back, bytes);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 32), std::vector<std::uint8_t>(expected, expected + 32));
  // 0x01E3 is 15 times 32 plus 3, so the depth sits above the low thread flags and must be read
  // without them.
  EXPECT_EQ(back.Depth(), 15);
  EXPECT_EQ(back.GetBodyState(), kBodyStored);
  EXPECT_FALSE(back.HasBody());  // only the saved-file note
  EXPECT_TRUE(back.NeedsBody());

  // The older layout keeps its body indicator at offset 4.
  ArticleRec old;
  // With the flags left at zero, the sign of this field decides: -7 means unavailable, and storing
  // a body state turns it into 1. Code that reads it as a hash must know which layout the record
  // has.
  old.messageIdHash = -7;
  EXPECT_EQ(old.GetBodyState(), kBodyUnavailable);
  old.SetBodyState(kBodyStored);
  EXPECT_EQ(old.messageIdHash, 1);
  EXPECT_TRUE(old.HasBody());
}

TEST_F(ArticleFileTest, IndexHeaderRecordsAndStateBlockByteForByte) {
  MakeThree();
  {
    auto file = Open();
    SetN one(1, true), two(2, true), zero(0, true);
    file->SetMarked(one, true);
    file->SetKept(two, true);
    file->SetThreadWatch(zero, TriSet::kIgnored);
    GroupProps props = file->GetGroupProps(false);
    props.selRetrieve = kSelOwn;
    props.sampleSize = 9;
    file->SetGroupProps(props);
  }
  const std::vector<std::uint8_t> idx = ReadWholeFile(Idx());
  // The header and three records take 32 bytes each; what follows is the state block.
  ASSERT_GT(idx.size(), 4u * 32);
  // Bytes 4 to 7 hold -1, which marks the current layout. The count at offset 8 is 4 for three
  // articles because it includes the header.
  EXPECT_EQ(Bytes(idx, 0, 32), Set({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  ArticleRec recs[4];
  for (int k = 1; k <= 3; ++k) RecordTraits<ArticleRec>::Decode(idx.data() + 32 * k, recs[k]);
  // An article without references still has the last tab, with nothing between it and the line
  // break.
  const std::string summary0 = "First\tA Writer <writer@example.com>\t<a@x>\t\r\n";
  EXPECT_EQ(recs[1].messageIdHash, HashString("<a@x>"));
  EXPECT_EQ(recs[1].number, 10u);
  EXPECT_EQ(recs[1].subjectHash, HashString("First"));
  EXPECT_EQ(recs[1].referenceHash, 0);
  EXPECT_EQ(recs[1].lines, 10);
  EXPECT_EQ(recs[1].flags, 0x0100);
  EXPECT_EQ(recs[1].date, 789073509);
  EXPECT_EQ(recs[1].summaryLength, summary0.size());
  EXPECT_EQ(recs[1].threadBits, kThreadFirst | kThreadLast);
  // 70000 is capped at the largest 16-bit value; plain truncation would have given 4464.
  EXPECT_EQ(recs[2].lines, 65535);
  EXPECT_EQ(recs[2].threadBits, kThreadFirst);
  // The reply prefix is left out of the hash, so a reply and the article it answers share one
  // subject hash.
  EXPECT_EQ(recs[3].subjectHash, HashString("Other"));
  // The index keeps the hash of the last reference only; the earlier ones are in the summary line
  // checked below.
  EXPECT_EQ(recs[3].referenceHash, HashString("<c@x>"));
  EXPECT_EQ(recs[3].flags, 0x0100 | kArtManyRefs);
  EXPECT_EQ(recs[3].threadBits, kThreadLast | (1 << kThreadDepthShift));

  // The state block: the properties, then the sets.
  auto file = Open();
  const std::string props = file->GetGroupProps(false).Stored();
  EXPECT_EQ(file->GetGroupProps(false).sampleSize, 9);
  // Each set is a 16-bit length followed by that many bytes of bits. The set {2} is 1 << 2, so its
  // bytes are the length 4 and then 4, 0, 0, 0. An empty set is just the length 0.
  const std::string sets = Set({4, 0, 7, 0, 0, 0,    // unread {0, 1, 2}
                                4, 0, 2, 0, 0, 0,    // marked {1}
                                0, 0,                // watched
                                4, 0, 1, 0, 0, 0,    // ignored {0}
                                4, 0, 4, 0, 0, 0,    // kept {2}
                                0, 0,                // no longer used
                                0, 0});              // marked for decoding
  ASSERT_EQ(idx.size(), 4u * 32 + props.size() + sets.size());
  EXPECT_EQ(Bytes(idx, 128, props.size()), props);
  EXPECT_EQ(Bytes(idx, 128 + props.size(), sets.size()), sets);
  // All three articles are in the unread set, but the ignored one is not counted.
  EXPECT_EQ(file->GetUnreadCount(), 2);

  // The DAT records: the summary lines.
  EXPECT_EQ(RecordText(*file->Store(), recs[1].head), summary0);
  // Of the three references, the two before the last are kept as a count and their hashes, nearest
  // first: b and then a. The double blank in the input must not count as another reference.
  EXPECT_EQ(RecordText(*file->Store(), recs[3].head),
            "Re: Other\tC <c@example.com>\t<r@x>\t#  2 " + Hex(HashString("<b@x>")) + " " +
                Hex(HashString("<a@x>")) + "\r\n");
  EXPECT_FALSE(FileExists(dir.File("00ABCDEF.TID")));
}

TEST_F(ArticleFileTest, PropertiesWithoutArticlesKeepOnlyTheIndex) {
  {
    auto file = Open();
    EXPECT_EQ(file->GetCount(), 0);
    GroupProps props = file->GetGroupProps(false);
    props.selPosting = kSelOwn;
    file->SetGroupProps(props);
  }
  const std::vector<std::uint8_t> idx = ReadWholeFile(Idx());
  // Without articles no sets are written. The header, whose count of 1 is the header itself, is
  // followed by 500 bytes of properties that begin with their own length.
  ASSERT_EQ(idx.size(), 32u + 500u);
  EXPECT_EQ(GetLE32(idx.data() + 8), 1u);
  EXPECT_EQ(GetLE16(idx.data() + 32), 500);
  EXPECT_FALSE(FileExists(Dat()));

  // Back to the defaults: nothing is left.
  {
    auto file = Open();
    GroupProps props = file->GetGroupProps(false);
    props.selPosting = kSelDefault;
    file->SetGroupProps(props);
  }
  EXPECT_FALSE(FileExists(Idx()));
  EXPECT_FALSE(FileExists(Dat()));
}

TEST_F(ArticleFileTest, EmptiedGroupLosesBothFiles) {
  MakeThree();
  {
    auto file = Open();
    SetN all;
    all.Fill(3);
    EXPECT_TRUE(file->DeleteArticles(all));
    EXPECT_EQ(file->GetCount(), 0);
  }
  EXPECT_FALSE(FileExists(Idx()));
  EXPECT_FALSE(FileExists(Dat()));
}

TEST_F(ArticleFileTest, ClosingDeletesOnlyFilesThisObjectOpenedAndEmptied) {
  // An index too short to hold a header is not this object's to remove.
  WriteWholeFile(Idx(), {1, 2, 3});
  { auto file = Open(); }
  EXPECT_TRUE(FileExists(Idx()));

  // A store that an empty index does not account for stays.
  ::unlink(Idx().c_str());
  {
    // Makes a DAT file holding one record that no index names.
    BlkFile store(Dat());
    OStreamFile w(store);
    w.Write("kept", 4);
    w.CloseAndFlush();
  }
  // A well-formed header that counts only itself. Such an index may be removed on closing, but the
  // DAT file holds something it does not explain and has to stay.
  std::vector<std::uint8_t> header(32, 0);
  PutLE32s(header.data() + 4, -1);
  PutLE32(header.data() + 8, 1);
  WriteWholeFile(Idx(), header);
  { auto file = Open(); }
  EXPECT_FALSE(FileExists(Idx()));
  EXPECT_TRUE(FileExists(Dat()));
  EXPECT_GT(FileLength(Dat()), 512);
}

TEST_F(ArticleFileTest, HeaderCountingMoreRecordsThanTheFileOpensWithThoseThere) {
  MakeThree();
  std::vector<std::uint8_t> idx = ReadWholeFile(Idx());
  // The header claims 900 while the cut file holds 96 bytes. 96 / 32 less the header leaves 2
  // articles, so the count has to be limited by the file's length.
  PutLE32(idx.data() + 8, 900);
  idx.resize(32 * 3);  // header and two records, no state block
  WriteWholeFile(Idx(), idx);
  auto file = Open();
  EXPECT_EQ(file->GetCount(), 2);
  EXPECT_EQ(file->GetArticleNumber(1), 11u);
  EXPECT_EQ(file->GetItem(0, 1).subject, std::string("First"));
}

TEST_F(ArticleFileTest, DamagedStateBlockOpensWithDefaultsAndNoSets) {
  MakeThree();
  {
    auto file = Open();
    GroupProps props = file->GetGroupProps(false);
    props.selRetrieve = kSelOwn;
    file->SetGroupProps(props);
  }
  const std::vector<std::uint8_t> good = ReadWholeFile(Idx());
  // The sets start after four 32-byte slots and 500 bytes of properties, which have no text values
  // here.
  const std::size_t setsAt = 4 * 32 + 500;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // Every case damages one thing in a fresh copy of the good file. The articles come from the
  // records and survive, while properties and sets are given up together, even where the damage is
  // in the sets alone.
  std::vector<Case> cases;
  {
    std::vector<std::uint8_t> b = good;
    PutLE16(b.data() + setsAt, 60001);
    cases.push_back({"set longer than 60,000", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    b.resize(b.size() - 3);
    cases.push_back({"cut short", b});
  }
  {
    std::vector<std::uint8_t> b = good;
    b.push_back(0);
    cases.push_back({"a byte too many", b});
  }
  for (const Case& c : cases) {
    WriteWholeFile(Idx(), c.bytes);
    auto file = Open();
    EXPECT_EQ(file->GetCount(), 3) << c.what;
    EXPECT_FALSE(file->GetGroupProps(false).HasOverrides()) << c.what;
    EXPECT_TRUE(file->UnreadSet().IsEmpty()) << c.what;
    EXPECT_EQ(file->GetUnreadCount(), 0) << c.what;
    EXPECT_EQ(file->GetItem(2, 3).subject, std::string("Re: Other")) << c.what;
  }
}

// A state block from a damaged file whose first property value runs over
// the whole strings block (65,535 bytes, line breaks, no NUL): saved back
// unchanged its strings length would wrap, and the group would reopen with
// the defaults and no marks.
TEST_F(ArticleFileTest, OversizedPropertyValueSurvivesASaveAndReopen) {
  MakeThree();
  {
    auto file = Open();
    GroupProps props = file->GetGroupProps(false);
    props.selRetrieve = kSelOwn;
    file->SetGroupProps(props);
  }
  std::vector<std::uint8_t> idx = ReadWholeFile(Idx());
  const std::size_t propsAt = 4 * 32;
  // The sets come after the property texts, so they are taken off here and put back behind the
  // long value.
  const std::vector<std::uint8_t> sets(idx.begin() + propsAt + 500, idx.end());
  idx.resize(propsAt + 500);
  // Announces a text of 65,535 bytes for field 0; the bytes themselves are added after the fixed
  // 500.
  PutLE16(idx.data() + propsAt + 470, 65535);
  std::string value(65535, 'v');
  value.replace(10, 2, "\r\n");
  idx.insert(idx.end(), value.begin(), value.end());
  idx.insert(idx.end(), sets.begin(), sets.end());
  WriteWholeFile(Idx(), idx);
  {
    auto file = Open();
    EXPECT_EQ(file->GetGroupProps(false).GetFieldValue(0).size(), kMaxFieldValue);
    // A change is needed for the state block to be written again. It also leaves two of the three
    // articles unread, which shows after reopening that the sets survived.
    file->SetRead(1, true);
  }
  auto file = Open();
  const GroupProps props = file->GetGroupProps(false);
  EXPECT_EQ(props.selRetrieve, kSelOwn);
  // The line break at positions 10 and 11 becomes one blank. Ten letters, the blank and the
  // remaining kMaxFieldValue - 11 letters fill the limit exactly.
  EXPECT_EQ(props.GetFieldValue(0), std::string(10, 'v') + " " + std::string(kMaxFieldValue - 11, 'v'));
  EXPECT_EQ(file->UnreadSet().Count(), 2u);
}

TEST_F(ArticleFileTest, SetMembersBeyondTheLastArticleAreDropped) {
  MakeThree();
  std::vector<std::uint8_t> idx = ReadWholeFile(Idx());
  // The unread set comes first after the properties. Its length takes two bytes, so the byte at +
  // 2 holds the bits of members 0 to 7.
  const std::size_t unreadAt = 4 * 32 + 500;
  ASSERT_EQ(GetLE16(idx.data() + unreadAt), 4);
  idx[unreadAt + 2] = 0xFF;  // members 0 ... 7
  WriteWholeFile(Idx(), idx);
  auto file = Open();
  EXPECT_EQ(file->UnreadSet().Count(), 3u);
  EXPECT_EQ(file->GetUnreadCount(), 3);
}

TEST_F(ArticleFileTest, LargeStateBlockIsReadWhole) {
  std::vector<OverviewArticle> many;
  for (std::uint32_t n = 1; n <= 3000; ++n) {
    OverviewArticle a;
    a.number = n;
    a.subject = "S" + std::to_string(n);
    many.push_back(a);
  }
  {
    auto file = Open();
    AddArticles(*file, many);
    GroupProps props = file->GetGroupProps(false);
    for (std::uint16_t f = 0; f < kGroupPropsFieldCount; ++f) {
      props.fieldSel[f] = kSelOwn;
      // Each field gets its own letter, so a value read from the wrong place shows up: field 13
      // must come back as 'n'.
      props.SetFieldValue(f, std::string(3000, static_cast<char>('a' + f)));
    }
    file->SetGroupProps(props);
    SetN marks;
    // Every third index from 0 to 2997, which makes 1,000 members with the last one close to the
    // end of the set.
    for (std::uint32_t k = 0; k < 3000; k += 3) marks.Add(k);
    file->SetKept(marks, true);
  }
  // 3,001 slots are the header and 3,000 records. The rest must exceed 32,767 bytes, the largest
  // signed 16-bit number, or the test would not reach the case it is for.
  const long stateBytes = FileLength(Idx()) - 3001 * 32;
  ASSERT_GT(stateBytes, 32767);
  auto file = Open();
  EXPECT_EQ(file->KeptSet().Count(), 1000u);
  EXPECT_TRUE(file->KeptSet().Contains(2997));
  EXPECT_EQ(file->UnreadSet().Count(), 3000u);
  EXPECT_EQ(file->GetGroupProps(false).GetFieldValue(13), std::string(3000, 'n'));
}

TEST_F(ArticleFileTest, OlderLayoutIsConvertedWhenFirstOpened) {
  // An older database: the header holds the high-water number, the
  // properties and the sets live in DAT records.
  std::uint32_t propsHead, setsHead, articleHead;
  {
    BlkFile store(Dat());
    GroupProps props;
    props.selPurge = kSelOwn;
    props.purgeUnreadBody = {1, 5};
    // The older properties were 452 bytes long, so the current ones are cut to that and the length
    // at their start is rewritten to match.
    std::string stored = props.Stored().substr(0, 452);
    PutLE16(reinterpret_cast<std::uint8_t*>(stored.data()), 452);
    OStreamFile p(store);
    p.Write(stored.data(), static_cast<std::uint16_t>(stored.size()));
    p.Close();
    propsHead = static_cast<std::uint32_t>(p.Head());
    // Unread {0, 1}, two empty sets, ignored {1} and two more empty sets: six in all, one fewer
    // than the current block has.
    const std::string sets = Set({4, 0, 3, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    OStreamFile s(store);
    s.Write(sets.data(), static_cast<std::uint16_t>(sets.size()));
    s.Close();
    setsHead = static_cast<std::uint32_t>(s.Head());
    const std::string line = "Old\tX <x@y>\t<old@x>\tReferences text\r\n";
    OStreamFile a(store);
    a.Write(line.data(), static_cast<std::uint16_t>(line.size()));
    a.CloseAndFlush();
    articleHead = static_cast<std::uint32_t>(a.Head());
  }
  {
    std::vector<std::uint8_t> idx(3 * 32, 0);
    // The older header has the high-water number where the current one has -1, and at offsets 16
    // and 20 the heads of the properties and sets records. The count of 3 again includes the
    // header.
    PutLE32s(idx.data() + 4, 555);
    PutLE32(idx.data() + 8, 3);
    PutLE32(idx.data() + 16, propsHead);
    PutLE32(idx.data() + 20, setsHead);
    for (int k = 1; k <= 2; ++k) {
      ArticleRec rec;
      // Both articles name the same DAT record, so after the conversion that single record is all
      // that the store should still use.
      rec.head = articleHead;
      rec.number = static_cast<std::uint32_t>(k);
      rec.messageIdHash = k == 1 ? 5 : 0;  // older body indicator
      // The length of the line written above, with its tabs and line break.
      rec.summaryLength = 37;
      rec.threadBits = kThreadFirst | kThreadLast;
      RecordTraits<ArticleRec>::Encode(rec, idx.data() + 32 * k);
    }
    WriteWholeFile(Idx(), idx);
  }
  {
    auto file = Open();
    // The converted header has no room for the high-water number, so it is handed to the owner.
    // This must happen once: the list still has one entry after the second opening below.
    EXPECT_EQ(owner.highWater, std::vector<std::int32_t>{555});
    EXPECT_EQ(file->GetCount(), 2);
    EXPECT_EQ(file->Header().layout, -1);
    EXPECT_EQ(file->Header().propsHead, 0u);
    EXPECT_EQ(file->GetGroupProps(false).purgeUnreadBody.mode, 1);
    EXPECT_EQ(file->GetGroupProps(false).purgeReadBody.mode, 1);  // the older layout had one rule
    EXPECT_EQ(file->UnreadSet().Count(), 2u);
    EXPECT_TRUE(file->WatchSets().Ignored().Contains(1));
    // Both articles are unread, but index 1 is ignored and so not counted.
    EXPECT_EQ(file->GetUnreadCount(), 1);
    EXPECT_TRUE(file->HasBody(0));
    EXPECT_EQ(file->GetItem(0, 1).subject, std::string("Old"));
    std::int32_t size, used, needed;
    file->Store()->GetStats(size, used, needed);
    EXPECT_EQ(used, 512);  // the properties and sets records are gone
  }
  const std::vector<std::uint8_t> idx = ReadWholeFile(Idx());
  EXPECT_EQ(GetLE32s(idx.data() + 4), -1);
  EXPECT_EQ(GetLE32(idx.data() + 16), 0u);
  EXPECT_EQ(GetLE32(idx.data() + 20), 0u);
  // The second opening meets the current layout, so the sets now come from the index and not from
  // DAT records.
  auto again = Open();
  EXPECT_EQ(owner.highWater.size(), 1u);
  EXPECT_EQ(again->UnreadSet().Count(), 2u);
}

TEST_F(ArticleFileTest, NamesCountsAndExistence) {
  // The extension decides whether the directory is put in front: IDX and DAT names get it, while
  // TID gives the bare name.
  EXPECT_EQ(ArticleFile::MakeFileName(0x1A, "IDX"), dir.File("0000001A.IDX"));
  EXPECT_EQ(ArticleFile::MakeFileName(0xFFFFFFFF, "DAT"), dir.File("FFFFFFFF.DAT"));
  EXPECT_EQ(ArticleFile::MakeFileName(0x1A, "TID"), "0000001A.TID");
  EXPECT_FALSE(ArticleFile::Exists(kGroup));
  EXPECT_EQ(ArticleFile::CountArticlesInFile(kGroup), 0);
  MakeThree();
  EXPECT_TRUE(ArticleFile::Exists(kGroup));
  EXPECT_EQ(ArticleFile::CountArticlesInFile(kGroup), 3);
  // Three bytes cannot hold a header, and counting then gives 0 without an error.
  WriteWholeFile(Idx(), {0, 0, 0});
  EXPECT_EQ(ArticleFile::CountArticlesInFile(kGroup), 0);
}

TEST_F(ArticleFileTest, FailedIndexWriteLeavesTheFilesAsTheyWere) {
  MakeThree();
  const std::vector<std::uint8_t> idxBefore = ReadWholeFile(Idx());
  auto file = Open();
  // A directory in the temporary's place makes the new index impossible.
  ASSERT_EQ(::mkdir(dir.File("00ABCDEF.TID").c_str(), 0700), 0);
  SetN first(0, true);
  // The deletion cannot write its new index, so it throws and must leave the object in memory with
  // all three articles, in step with the old index on the disk.
  EXPECT_THROW(file->DeleteArticles(first), XError);
  EXPECT_EQ(file->GetCount(), 3);
  EXPECT_EQ(ReadWholeFile(Idx()), idxBefore);
  // The records stay where the old index names them, and stay used.
  file->FlushStore();
  const std::vector<std::uint8_t> dat = ReadWholeFile(Dat());
  // Every block of every record must still be marked as used. A block freed here could be
  // overwritten by a later record while the old index still points to it.
  for (std::int32_t i = 0; i < 3; ++i) {
    for (std::int32_t b : RecordBlocks(*file->Store(), file->GetStreamId(i))) {
      EXPECT_TRUE(MarkedUsedOnDisk(dat, b)) << i;
    }
  }
  ::rmdir(dir.File("00ABCDEF.TID").c_str());
  // A later save does not free them either.
  file->SetRead(1, true);
  // The temporary can be made again, so this save goes through. Had the failed deletion left its
  // record waiting to be freed, that would happen now, which is why index 0 is checked once more.
  file->Flush();
  EXPECT_EQ(file->GetItem(0, 1).subject, std::string("First"));
  const std::vector<std::uint8_t> after = ReadWholeFile(Dat());
  for (std::int32_t b : RecordBlocks(*file->Store(), file->GetStreamId(0))) EXPECT_TRUE(MarkedUsedOnDisk(after, b));
}
