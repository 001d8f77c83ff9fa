/*
 * Checks the settings of a group and the defaults behind them: the stored byte form, the reading
 * of old or damaged input, the choice between own and default sections, and the saving of the
 * defaults file. Stored and ReadFrom turn settings into bytes and back, while U16 and PutU16 look
 * at or spoil single words by offset. DefGroupProps holds one shared copy of the defaults, fed by
 * a file in the temporary directory and by the profile parameters, so the fixture resets it and
 * ParamTable around each test.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "database/articles/GroupProps.h"
#include "database/store/LittleEndian.h"
#include "support/TempDir.h"
#include "foundation/ParamTable.h"
#include "foundation/PathHelpers.h"
#include "foundation/XError.h"
#include "msgformat/MsgFields.h"
#include "platform/IoFaults.h"

namespace {

// Fields lie at fixed byte offsets, some of them odd, such as 83, so they are picked out of the
// bytes, low byte first. There is no range check here: at + 2 must not pass the end.
std::uint16_t U16(const std::string& bytes, std::size_t at) {
  return GetLE16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

void PutU16(std::string& bytes, std::size_t at, std::uint16_t v) {
  PutLE16(reinterpret_cast<std::uint8_t*>(bytes.data()) + at, v);
}

// consumed receives what Read returns, which can be more than the input holds. A true defaults
// tells Read that the bytes are those of the defaults file itself.
GroupProps ReadFrom(const std::string& bytes, std::uint32_t* consumed = nullptr, bool defaults = false) {
  GroupProps props;
  std::istringstream in(bytes);
  std::uint32_t n = props.Read(in, defaults);
  if (consumed) *consumed = n;
  return props;
}

class GroupPropsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
    // The defaults outlive a single test, so they are dropped once the parameters point at this
    // test's own directory.
    DefGroupProps::ResetForTesting();
  }
  void TearDown() override {
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
  }

  TempDir dir;
};

}  // namespace

TEST_F(GroupPropsTest, StoredFormOfTheDefaultsIsTheFixedPartAlone) {
  GroupProps props;
  const std::string bytes = props.Stored();
  ASSERT_EQ(bytes.size(), 500u);
  // The word at 0 is the size of the fixed part, 500. The one at 470 is the length of the strings
  // after it, 0 here because no field has a value.
  struct {
    std::size_t offset;
    std::uint16_t value;
  } const fields[] = {
      {0, 500}, {2, 1},   {4, 1},   {6, 1},   {8, 0},   {10, 30},  {12, 1},  {14, 0},
      {16, 30}, {83, 0},  {85, 0},  {87, 500}, {89, 0},  {91, 500}, {178, 1}, {180, 1},
      {182, 1}, {184, 1}, {186, 1}, {188, 1}, {190, 3}, {192, 50}, {194, 1}, {452, 3},
      {458, 0}, {460, 0}, {462, 30}, {464, 0}, {466, 30}, {468, 0}, {470, 0}, {472, 1},
      {498, 1},
  };
  for (const auto& f : fields) EXPECT_EQ(U16(bytes, f.offset), f.value) << "offset " << f.offset;
  EXPECT_EQ(bytes.substr(454, 4), std::string("usa\0", 4));
  EXPECT_EQ(bytes[18], '\0');
  EXPECT_EQ(bytes[93], '\0');
}

TEST_F(GroupPropsTest, WritesAndReadsBackByteForByte) {
  GroupProps props;
  props.selPosting = kSelOwn;
  GroupProps::SetText(props.signature, "work");
  GroupProps::SetText(props.attachDir, "/home/me/bin");
  GroupProps::SetText(props.text18, "kept text");
  props.highWater = 123456;
  props.purgeReadBody = {2, 7};
  props.fieldSel[5] = kSelOwn;
  props.SetFieldValue(5, "comp.lang.c");
  props.SetFieldValue(13, "alt.test");
  const std::string bytes = props.Stored();
  // The strings: 14 NUL-terminated texts, most of them empty.
  ASSERT_EQ(U16(bytes, 470), 11 + 1 + 8 + 1 + 12);
  ASSERT_EQ(bytes.size(), 500u + U16(bytes, 470));
  // Fields 0 to 4 give five NULs, field 5 its 11 characters and a NUL, fields 6 to 12 seven NULs,
  // and field 13 its 8 characters and a NUL: 5 + 12 + 7 + 9 = 33. The length is passed because the
  // literal would otherwise end at its first NUL.
  EXPECT_EQ(bytes.substr(500), std::string("\0\0\0\0\0comp.lang.c\0\0\0\0\0\0\0\0alt.test\0", 33));
  EXPECT_EQ(U16(bytes, 188), 0);
  EXPECT_EQ(GetLE32s(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 174), 123456);
  EXPECT_EQ(U16(bytes, 464), 2);
  EXPECT_EQ(U16(bytes, 466), 7);

  std::uint32_t consumed = 0;
  GroupProps back = ReadFrom(bytes + "trailing", &consumed);
  EXPECT_EQ(consumed, bytes.size());
  EXPECT_EQ(back.Stored(), bytes);
  EXPECT_EQ(back.GetFieldValue(5), "comp.lang.c");
  EXPECT_EQ(back.GetHeaderValue(kFieldNewsgroups), "alt.test");
  EXPECT_EQ(back.GetHeaderValue(kFieldSubject), "");
}

TEST_F(GroupPropsTest, OlderSizesAndDamagedValuesReadAsTheTableSays) {
  // This form ends long before offset 464, where the mode of purgeReadBody is stored, so the mode
  // 3 expected below cannot have been read from there.
  std::string old = GroupProps().Stored().substr(0, 194);
  PutU16(old, 0, 194);
  PutU16(old, 12, 0);   // older flag: never purge unread articles with bodies
  PutU16(old, 14, 1);
  PutU16(old, 10, 40000);  // days out of range
  PutU16(old, 180, 5);     // selector out of range
  std::uint32_t consumed = 0;
  GroupProps props = ReadFrom(old, &consumed);
  EXPECT_EQ(consumed, 194u);
  EXPECT_EQ(props.purgeUnreadBody.mode, 3);
  EXPECT_EQ(props.purgeReadBody.mode, 3);
  EXPECT_EQ(props.purgeUnreadNoBody.days, 30);
  EXPECT_EQ(props.purgeReadNoBody.days, 30);
  EXPECT_EQ(props.selPurge, kSelDefault);

  // An unknown size counts as 194 bytes.
  std::string odd = GroupProps().Stored();
  PutU16(odd, 0, 1000);
  ReadFrom(odd, &consumed);
  EXPECT_EQ(consumed, 194u);

  // Nothing to read: the built-in defaults.
  props = ReadFrom("", &consumed);
  // The count is the size of the form that was assumed, not of the bytes found, so empty input
  // gives 194 as well.
  EXPECT_EQ(consumed, 194u);
  EXPECT_EQ(props.sampleSize, 50);

  // Terminators are forced, whatever the file holds.
  std::string full = GroupProps().Stored();
  // The signature takes bytes 93 to 173, 81 in all. With no NUL among them, 80 characters are kept
  // and the last byte becomes the NUL.
  for (std::size_t k = 93; k < 174; ++k) full[k] = 'x';
  props = ReadFrom(full);
  EXPECT_EQ(GroupProps::Text(props.signature).size(), 80u);
  EXPECT_EQ(props.Stored()[173], '\0');
}

TEST_F(GroupPropsTest, RevisionBelowThreeTakesTheDefaultsLanguageUnlessItIsTheDefaultsFile) {
  std::string bytes = GroupProps().Stored();
  PutU16(bytes, 452, 2);
  bytes.replace(454, 4, std::string("deu\0", 4));
  GroupProps defaults = DefGroupProps::Get();
  GroupProps::SetText(defaults.spellLanguage, "fra");
  DefGroupProps::Update(defaults);
  // Offset 452 holds revision 2, so the stored deu gives way to the fra of the current defaults.
  // The same bytes read as the defaults file keep deu.
  EXPECT_EQ(GroupProps::Text(ReadFrom(bytes).spellLanguage), "fra");
  EXPECT_EQ(GroupProps::Text(ReadFrom(bytes, nullptr, true).spellLanguage), "deu");
  EXPECT_EQ(ReadFrom(bytes).revision, 3);
}

TEST_F(GroupPropsTest, StringsBlockWithoutItsLastNulIsReadWithinItsBounds) {
  std::string bytes = GroupProps().Stored();
  // The six bytes are ab, its NUL and cde, so text 1 ends at the edge of the block and text 2,
  // with no bytes left, is empty.
  PutU16(bytes, 470, 6);
  bytes += std::string("ab\0cde", 6);
  std::uint32_t consumed = 0;
  GroupProps props = ReadFrom(bytes, &consumed);
  EXPECT_EQ(consumed, 506u);
  EXPECT_EQ(props.GetFieldValue(0), "ab");
  EXPECT_EQ(props.GetFieldValue(1), "cde");
  EXPECT_EQ(props.GetFieldValue(2), "");

  // A block cut short by the end of the input.
  PutU16(bytes, 470, 300);
  props = ReadFrom(bytes, &consumed);
  // 500 + 300 = 800, although the input has only 506 bytes: the count follows the stated length.
  EXPECT_EQ(consumed, 800u);
  EXPECT_EQ(props.GetFieldValue(1), "cde");
}

TEST_F(GroupPropsTest, FieldValuesNeverCarryLineBreaks) {
  GroupProps props;
  props.SetFieldValue(10, "Evil\r\nBcc: victim@example.com\n\nx");
  // Each run of line breaks becomes one space, so a value cannot begin a second header line when
  // it is put into a message.
  EXPECT_EQ(props.GetFieldValue(10), "Evil Bcc: victim@example.com x");
  props.SetFieldValue(7, std::string(5000, 'k'));
  EXPECT_EQ(props.GetFieldValue(7).size(), kMaxFieldValue);
  props.SetFieldValue(99, "ignored");
  EXPECT_EQ(props.GetFieldValue(99), "");
}

TEST_F(GroupPropsTest, ProfileFieldsFeedTheDefaults) {
  ParamTable::SetString(kParamProfileEMailAddress, "me@example.org");
  ParamTable::SetString(kParamProfileFullName, "Ann Example");
  ParamTable::SetString(kParamProfileOrganization, "Org");
  ParamTable::SetString(kParamProfileReplyTo, "reply@example.org");
  EXPECT_EQ(DefGroupProps::Get().GetFieldValue(0), "me@example.org (Ann Example)");
  EXPECT_EQ(DefGroupProps::Get().GetHeaderValue(kFieldOrganization), "Org");
  EXPECT_EQ(DefGroupProps::Get().GetHeaderValue(kFieldReplyTo), "reply@example.org");

  ParamTable::SetString(kParamProfileFullName, "   ");
  // The defaults took in the profile at the first Get above, and this call brings in the later
  // change. A name made of blanks counts as none, so the parentheses go too.
  DefGroupProps::ReloadProfileFields();
  EXPECT_EQ(DefGroupProps::Get().GetFieldValue(0), "me@example.org");

  // Each part is cut at 500 characters, the whole is not cut at 512.
  const std::string address = std::string(450, 'a') + "@example.org";
  const std::string name(600, 'N');
  ParamTable::SetString(kParamProfileEMailAddress, address);
  ParamTable::SetString(kParamProfileFullName, name);
  DefGroupProps::ReloadProfileFields();
  // 462 characters of address, 2 before the name, 500 of the name and the closing parenthesis make
  // 965.
  EXPECT_EQ(DefGroupProps::Get().GetFieldValue(0), address + " (" + name.substr(0, 500) + ")");
}

TEST_F(GroupPropsTest, EditingTheDefaultsFromStoresTheMailboxInTheProfile) {
  GroupProps edited = DefGroupProps::Get();
  edited.SetFieldValue(0, "Bob Smith <bob@example.net>");
  edited.SetFieldValue(10, "Acme");
  // Here the values flow back from the fields to the profile: field 0 is split into address and
  // full name, and field 10 becomes the organization.
  DefGroupProps::Update(edited);
  EXPECT_EQ(ParamTable::GetString(kParamProfileEMailAddress), "bob@example.net");
  EXPECT_EQ(ParamTable::GetString(kParamProfileFullName), "Bob Smith");
  EXPECT_EQ(ParamTable::GetString(kParamProfileOrganization), "Acme");

  edited.SetFieldValue(0, "");
  DefGroupProps::Update(edited);
  EXPECT_EQ(ParamTable::GetString(kParamProfileEMailAddress), "");
}

TEST_F(GroupPropsTest, SectionsFollowTheirSelectors) {
  GroupProps defaults = DefGroupProps::Get();
  GroupProps::SetText(defaults.signature, "default sig");
  defaults.sampleSize = 77;
  defaults.SetFieldValue(6, "world");
  DefGroupProps::Update(defaults);

  GroupProps props;
  props.ResetToDefaults();
  // This selector governs sampleSize. The signature belongs to the posting section, still at
  // default, so the own signature set below is held but not used.
  props.selRetrieve = kSelOwn;
  props.sampleSize = 5;
  GroupProps::SetText(props.signature, "own sig");
  EXPECT_EQ(props.GetSampleSize(), 5);
  EXPECT_EQ(props.GetSignatureName(), "default sig");
  EXPECT_TRUE(props.HasOverrides());
  // Sections left at default are overwritten with the values of the defaults, so the own signature
  // is lost here while sampleSize keeps its 5.
  props.FillDefaultSections();
  EXPECT_EQ(GroupProps::Text(props.signature), "default sig");
  EXPECT_EQ(props.sampleSize, 5);
  EXPECT_EQ(props.GetFieldValue(6), "world");

  // An edit for several groups changes only the sections it names.
  GroupProps edited;
  edited.InitForGroups();
  EXPECT_FALSE(edited.HasOverrides());
  edited.selPosting = kSelOwn;
  GroupProps::SetText(edited.signature, "multi");
  edited.sampleSize = 999;  // its section stays "no change"
  GroupProps target;
  target.ResetToDefaults();
  target.sampleSize = 11;
  target.MergeChangedSections(edited);
  EXPECT_EQ(target.selPosting, kSelOwn);
  EXPECT_EQ(GroupProps::Text(target.signature), "multi");
  EXPECT_EQ(target.sampleSize, 11);
  EXPECT_EQ(target.selRetrieve, kSelDefault);
}

TEST_F(GroupPropsTest, AttachDirAndHeaderDefaults) {
  GroupProps props;
  props.selAttach = kSelOwn;
  GroupProps::SetText(props.attachDir, "   ");
  EXPECT_EQ(props.GetAttachDir(), CurrentDirPath());
  GroupProps::SetText(props.attachDir, "  /tmp/files ");
  EXPECT_EQ(props.GetAttachDir(), "/tmp/files");

  props.SetFieldValue(0, "me@example.org");
  props.SetFieldValue(2, "copy@example.org");  // Bcc: mail only
  props.SetFieldValue(6, "local");             // Distribution: news only
  MsgFields news;
  news.Set(kFieldFrom, "someone@else");
  // Defaults only fill gaps, so the From already set stays. Asked for news, the call adds
  // Distribution and leaves out Bcc.
  props.AddHeaderDefaults(news, kFieldNews);
  std::string value;
  EXPECT_TRUE(news.Get(kFieldFrom, value));
  EXPECT_EQ(value, "someone@else");
  EXPECT_TRUE(news.Get(kFieldDistribution, value));
  EXPECT_EQ(value, "local");
  EXPECT_FALSE(news.Has(kFieldBcc));
}

TEST_F(GroupPropsTest, DefaultsFileIsReplacedWholeAndReadAtStart) {
  GroupProps defaults = DefGroupProps::Get();
  defaults.sampleSize = 123;
  DefGroupProps::Update(defaults);
  const std::string path = dir.File("grpprops.dat");
  std::vector<std::uint8_t> saved = ReadWholeFile(path);
  ASSERT_EQ(saved.size(), DefGroupProps::Instance().Stored().size());
  EXPECT_FALSE(FileExists(dir.File("grpprops.tmp")));

  // Drops the copy in memory, so the 123 below has to come from the file.
  DefGroupProps::ResetForTesting();
  EXPECT_EQ(DefGroupProps::GetSampleSize(), 123);

  DefGroupProps::SetSignatureName(std::string(90, 's'));
  EXPECT_EQ(DefGroupProps::Get().GetSignatureName(), std::string(80, 's'));
}

// A full disk, a failing sync of the file or of its directory, a failing
// rename: each is reported, and the old file stays whole unless the new one
// is already in its place.
TEST_F(GroupPropsTest, AFailedSaveOfTheDefaultsIsReportedAndKeepsTheOldFile) {
  DefGroupProps::Save();
  const std::string path = dir.File("grpprops.dat");
  const std::vector<std::uint8_t> before = ReadWholeFile(path);
  struct Case {
    const char* name;
    std::function<void(durable::IoFaultPlan&)> arm;
    bool replaced;  // the new file is in place when the failure comes
  };
  // The stored defaults take at least 500 bytes, so a disk full after 100 stops the write. The
  // directory is synced after the rename, so only in that case is the new file already in place.
  const Case cases[] = {
      {"full disk", [](durable::IoFaultPlan& p) { p.DiskFullAfter(100); }, false},
      {"file sync", [](durable::IoFaultPlan& p) { p.FailNth(durable::IoOp::kSync, 1, EIO); }, false},
      {"rename", [](durable::IoFaultPlan& p) { p.FailNth(durable::IoOp::kRename, 1, EIO); }, false},
      {"directory sync",
       [](durable::IoFaultPlan& p) { p.FailNth(durable::IoOp::kSyncDir, 1, EIO); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(path, before);
    durable::IoFaultPlan plan;
    c.arm(plan);
    GroupProps edited = DefGroupProps::Get();
    edited.sampleSize = 7;
    std::string result = "no error";
    try {
      // The scope ends inside the try, also when Update throws, so the checks below read the files
      // without faults.
      durable::IoFaultScope scope(plan);
      DefGroupProps::Update(edited);
    } catch (const XError& e) {
      result = e.what();
    }
    EXPECT_EQ(result.rfind("Unable to write default property file " + path + " (", 0), 0u)
        << result;
    if (!c.replaced) {
      EXPECT_EQ(ReadWholeFile(path), before);
    }
    EXPECT_FALSE(FileExists(dir.File("grpprops.tmp")));
    // The defaults in memory keep the new values.
    EXPECT_EQ(DefGroupProps::GetSampleSize(), 7);
  }
}
