/*
 * Checks the header field table against a hand-kept copy of its rows, then the static lookups of
 * MsgFields. A row's position is its identity: FieldName, AppliesTo and IsRequired go from index
 * to data, and FieldIndex goes from a name back to the index, so moving or dropping a row breaks
 * the expected list here. Names that match no real row must give kFieldUnknown, and an index past
 * the end must throw.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "msgformat/MsgFields.h"

namespace {

struct ExpectedRow {
  const char* name;
  // A set of bits: 3 answers to masks 1 and 2 but not to 4.
  std::uint16_t flags;
  std::uint16_t required;
};

// The table as stored texts and peers know it; every row is checked.
constexpr ExpectedRow kExpected[kMsgFieldCount] = {
    {"From", 3, 1},
    {"To", 1, 0},
    {"Cc", 1, 0},
    {"Bcc", 1, 0},
    {"Control", 2, 0},
    {"Newsgroups", 2, 1},
    {"Approved", 2, 0},
    {"Subject", 3, 1},
    {"Followup-To", 2, 0},
    {"Date", 3, 1},
    {"Distribution", 2, 0},
    {"Keywords", 3, 0},
    {"Summary", 2, 0},
    {"Sender", 3, 0},
    {"Organization", 2, 0},
    {"Reply-To", 3, 0},
    {"Lines", 2, 0},
    {"Expires", 2, 0},
    {"Message-Id", 3, 0},
    {"References", 2, 0},
    {"X-Newsreader", 3, 0},
    {"XRef", 2, 0},
    {"Received", 1, 0},
    {"X-Mailer", 1, 0},
    {"Mailer", 1, 0},
    {"X-Sender", 1, 0},
    {"Mime-Version", 3, 0},
    {"Content-Type", 3, 0},
    {"Status", 1, 0},
    {"Recipients", 4, 0},
    {"X-Notes-Intended-Recipients", 4, 0},
    {"X-Notes-Failure-Reason", 4, 0},
    {"X-Notes-Route-Servers", 4, 0},
    {"X-Notes-Form", 4, 0},
    {"X-Signature", 4, 0},
    {"X-Signature-File", 4, 0},
    {"X-Attachment", 4, 0},
    {"X-CC-Author-To", 4, 0},
    {"X-Vorel-Id", 3, 0},
    {"X-Field-Unknown", 4, 0},
    {"X-Field-Body", 4, 0},
    {"X-Field-EOF", 4, 0},
};

// Shifts ASCII letters only, so the result doesn't depend on the locale.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

TEST(MsgFieldTableTest, RowsHoldNamesFlagsAndRequiredMarks) {
  // Has to end the test on a mismatch, since the loop below indexes the table by row.
  ASSERT_EQ(MsgFieldTable.size(), 42u);
  for (std::uint16_t i = 0; i < kMsgFieldCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MsgFields::FieldName(i), kExpected[i].name);
    EXPECT_EQ(MsgFieldTable[i].flags, kExpected[i].flags);
    EXPECT_EQ(MsgFields::IsRequired(i), kExpected[i].required);
    for (std::uint16_t mask : {1, 2, 4})
      EXPECT_EQ(MsgFields::AppliesTo(i, mask), (kExpected[i].flags & mask) != 0) << mask;
    EXPECT_FALSE(MsgFields::AppliesTo(i, 0));
  }
  EXPECT_EQ(MsgFields::FieldName(kFieldMessageId), "Message-Id");
  EXPECT_EQ(MsgFields::FieldName(kFieldXVorelId), "X-Vorel-Id");
  EXPECT_EQ(MsgFields::FieldName(kFieldEof), "X-Field-EOF");
}

TEST(MsgFieldTableTest, EveryRealRowIsFoundByItsNameInAnyCase) {
  // Rows past the real ones, such as X-Field-Body, have a name but can't be found by it.
  for (std::uint16_t i = 0; i < kMsgRealFieldCount; ++i) {
    std::string name = kExpected[i].name;
    EXPECT_EQ(MsgFields::FieldIndex(name), i) << name;
    EXPECT_EQ(MsgFields::FieldIndex(Upper(name)), i) << name;
    EXPECT_EQ(MsgFields::FieldIndex(Lower(name)), i) << name;
  }
  EXPECT_EQ(MsgFields::FieldIndex("message-id"), 18);
  EXPECT_EQ(MsgFields::FieldIndex("MESSAGE-ID"), 18);
  EXPECT_EQ(MsgFields::FieldIndex("x-cc-author-to"), kFieldXCcAuthorTo);
}

TEST(MsgFieldTableTest, OtherNamesAreUnknown) {
  // Names must match over their whole length, with nothing trimmed. \xC6 is 'F' with the high bit
  // set, which a compare that drops that bit would take for From. The explicit length 5 keeps the
  // NUL in the string.
  const std::string cases[] = {
      "X-Face",          "X-Field-Body", "X-Field-EOF", "X-Field-Unknown",
      "",                " From",        "From ",       "From:",
      "Fro",             "Fromm",        "Fr\xF6m",     "\xC6rom",
      std::string("From\0", 5), "Message Id",
  };
  for (const std::string& name : cases) EXPECT_EQ(MsgFields::FieldIndex(name), kFieldUnknown) << name;
}

TEST(MsgFieldTableTest, RowOutsideTheTableIsRefused) {
  // Rows run from 0 to 41, so 42 is the first index refused.
  EXPECT_THROW(MsgFields::FieldName(42), std::out_of_range);
  EXPECT_THROW(MsgFields::IsRequired(0xffff), std::out_of_range);
  MsgFields fields;
  EXPECT_THROW(fields.Set(42, "x"), std::out_of_range);
}
