/*
 * Pins down how a set of header fields stores values, writes them as header text and is cut down
 * for mail or news. Values are kept exactly as set, and line breaks and NULs are replaced only on
 * the way out, in WriteField and WriteAll. Present-but-empty differs from absent throughout: an
 * empty field is still written, and only StripForMode drops it, unless the field is required.
 * Stripping changes the set in place and has to come before WriteAll, which writes whatever is
 * present, internal fields included.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "msgformat/MsgFields.h"

namespace {

std::string WriteAll(const MsgFields& fields) {
  std::ostringstream out;
  fields.WriteAll(out);
  return out.str();
}

std::string WriteOne(std::uint16_t i, const std::string& value) {
  std::ostringstream out;
  MsgFields::WriteField(out, i, value);
  return out.str();
}

// Rows come out in ascending order, so the expected lists in the tests must follow the table
// order, not the order of the Set calls.
std::vector<std::uint16_t> PresentRows(const MsgFields& fields) {
  std::vector<std::uint16_t> rows;
  for (std::uint16_t i = 0; i < kMsgFieldCount; ++i)
    if (fields.Has(i)) rows.push_back(i);
  return rows;
}

// Splits header text at CR LF and checks that it is made of whole lines only.
std::vector<std::string> HeaderLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "unended line";
    // EXPECT_NE doesn't stop the function. Without this break, npos + 2 would wrap round to 1 and
    // the loop would never end.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace

TEST(MsgFieldsTest, NewSetIsEmptyAndWritesNothing) {
  MsgFields fields;
  EXPECT_TRUE(PresentRows(fields).empty());
  EXPECT_EQ(WriteAll(fields), "");
  EXPECT_TRUE(fields.IsBlank(kFieldSubject));
  EXPECT_EQ(fields.Find(kFieldSubject), nullptr);
}

TEST(MsgFieldsTest, SetGetRemove) {
  MsgFields fields;
  std::string out = "caller's";
  EXPECT_FALSE(fields.Get(kFieldSubject, out));
  // A failed Get leaves the caller's string untouched, so a default put there beforehand survives.
  EXPECT_EQ(out, "caller's");

  // An empty value still makes the field present; only Remove or Clear takes it away.
  fields.Set(kFieldSubject, "");
  EXPECT_TRUE(fields.Has(kFieldSubject));
  EXPECT_TRUE(fields.Get(kFieldSubject, out));
  EXPECT_EQ(out, "");

  // A header naming a field twice: the later value wins.
  fields.Set(kFieldSubject, "first");
  fields.Set(kFieldSubject, "second");
  ASSERT_TRUE(fields.Get(kFieldSubject, out));
  EXPECT_EQ(out, "second");

  fields.Remove(kFieldSubject);
  // Removing a field twice, or one that was never set, does nothing.
  fields.Remove(kFieldSubject);
  fields.Remove(kFieldFrom);
  EXPECT_FALSE(fields.Has(kFieldSubject));
  EXPECT_FALSE(fields.Has(kFieldFrom));
  out = "kept";
  EXPECT_FALSE(fields.Get(kFieldSubject, out));
  EXPECT_EQ(out, "kept");
}

TEST(MsgFieldsTest, BlankMeansAbsentOrEmptyAfterTrimming) {
  struct Case {
    const char* value;
    // Only ASCII white space counts as blank. \xA0, the Latin-1 no-break space, is content, so a
    // field holding it isn't dropped as empty.
    bool blank;
  } cases[] = {{"", true}, {" \t\r\n ", true}, {" x ", false}, {"\xA0", false}};
  for (const Case& c : cases) {
    MsgFields fields;
    fields.Set(kFieldKeywords, c.value);
    EXPECT_EQ(fields.IsBlank(kFieldKeywords), c.blank) << c.value;
  }
}

TEST(MsgFieldsTest, CopyIsIndependent) {
  MsgFields a;
  a.Set(kFieldFrom, "a@b");
  MsgFields b(a);
  b.Set(kFieldFrom, "c@d");
  b.Set(kFieldTo, "e@f");
  std::string v;
  ASSERT_TRUE(a.Get(kFieldFrom, v));
  EXPECT_EQ(v, "a@b");
  EXPECT_FALSE(a.Has(kFieldTo));
  a = b;
  EXPECT_TRUE(a.Has(kFieldTo));
  // After the assignment the two sets must share nothing, so removing the field from the source
  // can't reach the copy.
  b.Remove(kFieldTo);
  EXPECT_TRUE(a.Has(kFieldTo));
}

TEST(MsgFieldsTest, ClearedSetIsLikeANewOne) {
  MsgFields fields;
  fields.Set(kFieldSubject, "a subject longer than any short string");
  fields.Set(kFieldKeywords, "");
  // The last valid row, 41, so that a Clear that stops short of the table's end is noticed.
  fields.Set(kMsgFieldCount - 1, "last row");
  fields.Clear();
  EXPECT_TRUE(PresentRows(fields).empty());
  EXPECT_EQ(WriteAll(fields), "");
  EXPECT_EQ(fields.Find(kFieldSubject), nullptr);

  // Values set after it hold only what was set, whatever was there before.
  fields.Set(kFieldSubject, "short");
  fields.Set(kFieldKeywords, "");
  std::string v;
  ASSERT_TRUE(fields.Get(kFieldSubject, v));
  EXPECT_EQ(v, "short");
  ASSERT_TRUE(fields.Get(kFieldKeywords, v));
  EXPECT_EQ(v, "");
  EXPECT_EQ(PresentRows(fields), (std::vector<std::uint16_t>{kFieldSubject, kFieldKeywords}));

  // A removed field set again, and a copy over a fuller set.
  fields.Remove(kFieldSubject);
  EXPECT_FALSE(fields.Has(kFieldSubject));
  fields.Set(kFieldSubject, "");
  ASSERT_TRUE(fields.Get(kFieldSubject, v));
  EXPECT_EQ(v, "");
  MsgFields fuller;
  fuller.Set(kFieldFrom, "a@b");
  fuller.Set(kFieldSubject, "old");
  // Assignment replaces the whole set: From, which only the fuller set had, must be gone
  // afterwards.
  fuller = fields;
  EXPECT_EQ(PresentRows(fuller), PresentRows(fields));
  EXPECT_EQ(WriteAll(fuller), WriteAll(fields));
  EXPECT_THROW(fields.Set(kMsgFieldCount, "x"), std::out_of_range);
}

TEST(MsgFieldsTest, WritesInTableOrderWhateverTheSetOrder) {
  MsgFields fields;
  // Set in the order of rows 38, 7, 36, 0, 11, and expected back as 0, 7, 11, 36, 38. X-Attachment
  // is an internal field and is written all the same, because WriteAll doesn't look at the flags.
  fields.Set(kFieldXVorelId, "v");
  fields.Set(kFieldSubject, "Hello");
  fields.Set(kFieldXAttachment, "/tmp/f.zip");
  fields.Set(kFieldFrom, "me@example.org");
  fields.Set(kFieldKeywords, "");
  EXPECT_EQ(WriteAll(fields),
            "From: me@example.org\r\n"
            "Subject: Hello\r\n"
            "Keywords: \r\n"
            "X-Attachment: /tmp/f.zip\r\n"
            "X-Vorel-Id: v\r\n");
  EXPECT_EQ(WriteOne(kFieldSubject, ""), "Subject: \r\n");
  // Blanks, tabs and long values go out unchanged and unfolded.
  std::string long_value(5000, 'w');
  EXPECT_EQ(WriteOne(kFieldSubject, "  a\tb  "), "Subject:   a\tb  \r\n");
  EXPECT_EQ(WriteOne(kFieldReferences, long_value), "References: " + long_value + "\r\n");
}

TEST(MsgFieldsTest, OutsideValuesAreKeptByteForByte) {
  // What an article from a server may hand over: very long values, 8-bit
  // bytes, empty values.
  std::string huge(1 << 20, 'x');
  std::string eight_bit;
  // The counter is an int because an unsigned char could never exceed 0xff and the loop wouldn't
  // end.
  for (int c = 0x80; c <= 0xff; ++c) eight_bit += static_cast<char>(c);
  MsgFields fields;
  fields.Set(kFieldReferences, huge);
  fields.Set(kFieldSubject, eight_bit);
  fields.Set(kFieldOrganization, "");
  std::string v;
  ASSERT_TRUE(fields.Get(kFieldReferences, v));
  EXPECT_EQ(v, huge);
  ASSERT_TRUE(fields.Get(kFieldSubject, v));
  EXPECT_EQ(v, eight_bit);
  // The value includes bytes such as \x85 and \xA0, which some locales class as space; they must
  // not make it blank.
  EXPECT_FALSE(fields.IsBlank(kFieldSubject));
  EXPECT_TRUE(fields.Has(kFieldOrganization));
  EXPECT_EQ(WriteAll(fields),
            "Subject: " + eight_bit + "\r\nOrganization: \r\nReferences: " + huge + "\r\n");
}

// Each run of CR, LF and NUL characters becomes a single blank, however long it is: the four
// characters between "hi" and "body text" give one. Blanks next to a run are kept, so "folded\r\n
// on" is written with three, one for the break and two of its own. Without this a value could add
// header fields or end the header early.
TEST(MsgFieldsTest, LineBreaksAndNulInAValueNeverStartANewLine) {
  struct Case {
    std::string value;
    std::string written;
  } cases[] = {
      {"hi\r\nBcc: victim@example.org", "Subject: hi Bcc: victim@example.org\r\n"},
      {"hi\nNewsgroups: alt.spam", "Subject: hi Newsgroups: alt.spam\r\n"},
      {"hi\rTo: x@y", "Subject: hi To: x@y\r\n"},
      {"hi\r\n\r\nbody text", "Subject: hi body text\r\n"},  // would end the header
      {"hi\r\n.\r\n", "Subject: hi . \r\n"},                 // would end the article
      {std::string("a\0b", 3), "Subject: a b\r\n"},
      {std::string("\r\n\0\n", 4), "Subject:  \r\n"},
      {"folded\r\n  on", "Subject: folded   on\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteOne(kFieldSubject, c.value), c.written) << c.value;
}

TEST(MsgFieldsTest, InjectedValuesStillWriteOneLinePerField) {
  MsgFields fields;
  fields.Set(kFieldTo, "a@b\r\nBcc: c@d");
  fields.Set(kFieldSubject, "s\n\nbody");
  // The length is 2 for "me", 1 for the NUL and 11 for the rest; without it the string would end
  // at the NUL.
  fields.Set(kFieldFrom, std::string("me\0X-Sender: z", 14));
  fields.Set(kFieldXSignature, "sig\rFrom: forged");
  std::vector<std::string> lines = HeaderLines(WriteAll(fields));
  // Stops the test on a wrong count, since the loop indexes starts, which has four entries.
  ASSERT_EQ(lines.size(), 4u);
  const char* starts[] = {"From: ", "To: ", "Subject: ", "X-Signature: "};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[k].rfind(starts[k], 0), 0u) << lines[k];
    EXPECT_EQ(lines[k].find_first_of(std::string("\r\n\0", 3)), std::string::npos) << lines[k];
  }
}

TEST(MsgFieldsTest, StripForNewsKeepsRequiredBlankFields) {
  MsgFields fields;
  fields.Set(kFieldTo, "a@b");
  fields.Set(kFieldKeywords, "");
  fields.Set(kFieldSubject, "  ");
  fields.Set(kFieldXSignature, "Work");
  // To and X-Signature go because they lack the news flag, and Keywords has it but is blank and
  // not required. Subject is blank too, but required, so it stays with its two blanks unchanged.
  fields.StripForMode(kFieldNews);
  EXPECT_EQ(PresentRows(fields), std::vector<std::uint16_t>{kFieldSubject});
  EXPECT_EQ(WriteAll(fields), "Subject:   \r\n");
}

TEST(MsgFieldsTest, StripForMailDropsNewsAndInternalFields) {
  MsgFields fields;
  fields.Set(kFieldFrom, "");
  fields.Set(kFieldTo, "t@x");
  fields.Set(kFieldCc, "c@x");
  fields.Set(kFieldBcc, "b@x");
  fields.Set(kFieldNewsgroups, "alt.test");
  fields.Set(kFieldFollowupTo, "alt.test");
  fields.Set(kFieldSummary, " \t");
  fields.Set(kFieldReplyTo, "\r\n");
  fields.Set(kFieldXAttachment, "/tmp/a");
  fields.Set(kFieldXCcAuthorTo, "q@x");
  // The mode is decided before the required mark: Newsgroups is required but not a mail field, so
  // it goes, while the empty From stays. Reply-To belongs to both modes and is dropped only for
  // being blank. Bcc is a mail field and is kept.
  fields.StripForMode(kFieldMail);
  EXPECT_EQ(PresentRows(fields),
            (std::vector<std::uint16_t>{kFieldFrom, kFieldTo, kFieldCc, kFieldBcc}));
}

TEST(MsgFieldsTest, StripOfAFullSetLeavesEachModesFields) {
  MsgFields full;
  // With no field blank, the flags alone decide what is left. Rows with flags 3, such as Subject,
  // survive both modes, and rows with flags 4 survive neither.
  for (std::uint16_t i = 0; i < kMsgRealFieldCount; ++i) full.Set(i, "v");
  // Each mode gets its own copy, because stripping for one would lose fields that the other needs.
  MsgFields news(full);
  news.StripForMode(kFieldNews);
  EXPECT_EQ(PresentRows(news),
            (std::vector<std::uint16_t>{kFieldFrom, kFieldControl, kFieldNewsgroups, kFieldApproved,
                                        kFieldSubject, kFieldFollowupTo, kFieldDate,
                                        kFieldDistribution, kFieldKeywords, kFieldSummary,
                                        kFieldSender, kFieldOrganization, kFieldReplyTo,
                                        kFieldLines, kFieldExpires, kFieldMessageId,
                                        kFieldReferences, kFieldXNewsreader, kFieldXRef,
                                        kFieldMimeVersion, kFieldContentType, kFieldXVorelId}));
  MsgFields mail(full);
  mail.StripForMode(kFieldMail);
  EXPECT_EQ(PresentRows(mail),
            (std::vector<std::uint16_t>{kFieldFrom, kFieldTo, kFieldCc, kFieldBcc, kFieldSubject,
                                        kFieldDate, kFieldKeywords, kFieldSender, kFieldReplyTo,
                                        kFieldMessageId, kFieldXNewsreader, kFieldReceived,
                                        kFieldXMailer, kFieldMailer, kFieldXSender,
                                        kFieldMimeVersion, kFieldContentType, kFieldStatus,
                                        kFieldXVorelId}));
}
