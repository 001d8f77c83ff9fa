/*
 * Checks the address list parser, the comparison of two addresses and the building of route
 * addresses. The parser hands each mailbox to a handler as it goes, so the tests look at both its
 * return value and what the handler received: a text can fail and still have delivered mailboxes.
 * The last test joins the two ends, passing a parsed local part and domain on to the route address
 * builder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "msgformat/ADRSParser.h"

namespace {

// All three fields are strings in the order of the OnAddress arguments; swapping two would still
// compile and quietly change what each table row means. The stream operator lets a failed
// comparison print readable mailboxes.
struct Mailbox {
  std::string local, domain, phrase;
  friend bool operator==(const Mailbox&, const Mailbox&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Mailbox& m) {
    return out << "(" << m.local << ", " << m.domain << ", " << m.phrase << ")";
  }
};

// Appends in the order of the calls and never clears, so each text needs a fresh handler.
class ListHandler : public AddressHandler {
 public:
  void OnAddress(const std::string& local, const std::string& domain, const std::string& phrase) override {
    seen.push_back({local, domain, phrase});
  }
  std::vector<Mailbox> seen;
};

// A false parses does not imply an empty mailboxes list; the two are checked separately.
struct ListCase {
  std::string text;
  bool parses;
  std::vector<Mailbox> mailboxes;
};

TEST(AddressParser, RealWorldShapes) {
  // High bytes pass inside quotes but fail in a bare word, as the two rows with \xF6 show. In a
  // new row, mind that a hex escape swallows every hex digit after it: \xF6 followed by r ends
  // there, followed by e it would not.
  const ListCase cases[] = {
      {"user@example.com", true, {{"user", "example.com", ""}}},
      {"first.last@mail.example.co.uk", true, {{"first.last", "mail.example.co.uk", ""}}},
      {"John Doe <jdoe@example.com>", true, {{"jdoe", "example.com", "John Doe"}}},
      {"\"Doe, John\" <jdoe@example.com>", true, {{"jdoe", "example.com", "Doe, John"}}},
      {"\"J\xF6rg M\xFCller\" <jm@example.de>", true, {{"jm", "example.de", "J\xF6rg M\xFCller"}}},
      {"jdoe@example.com (John Doe)", true, {{"jdoe", "example.com", "John Doe"}}},
      {"jdoe@example.com (John (Jack) \\) Doe)", true, {{"jdoe", "example.com", "John (Jack) ) Doe"}}},
      // A comment after a route address replaces the display name, or is
      // dropped when there is none.
      {"John Doe <jdoe@example.com> (Johnny)", true, {{"jdoe", "example.com", "Johnny"}}},
      {"<jdoe@example.com> (Johnny)", true, {{"jdoe", "example.com", ""}}},
      {"<jdoe@example.com>", true, {{"jdoe", "example.com", ""}}},
      {"<@relay.one,@relay.two:user@final.org>", true, {{"user", "final.org", ""}}},
      {"\"john doe\"@example.com", true, {{"john doe", "example.com", ""}}},
      {"\"a\\\"b\"@example.com", true, {{"a\"b", "example.com", ""}}},
      {"root@[192.168.1.2]", true, {{"root", "[192.168.1.2]", ""}}},
      {"a@x.org, B <b@y.org>,c@z.org", true, {{"a", "x.org", ""}, {"b", "y.org", "B"}, {"c", "z.org", ""}}},
      {"grp: a@x.org, Bee <b@y.org>;", true, {{"a", "x.org", ""}, {"b", "y.org", "Bee"}}},
      {"undisclosed-recipients:;", true, {}},
      {"grp: a@x.org;, c@z.org", true, {{"a", "x.org", ""}, {"c", "z.org", ""}}},
      {"a@x.org,\n b@y.org", true, {{"a", "x.org", ""}, {"b", "y.org", ""}}},
      // Syntax errors: the mailboxes before the error have been reported.
      {"a@x.org,", false, {{"a", "x.org", ""}}},
      {"a@x.org,,b@y.org", false, {{"a", "x.org", ""}}},
      {"a@x.org, bogus", false, {{"a", "x.org", ""}}},
      {"", false, {}},
      {"jdoe", false, {}},
      {"jdoe@", false, {}},
      {"(comment) jdoe@example.com", false, {}},
      {"John Q. Public <jqp@example.com>", false, {}},
      {"J\xF6rg <j@example.de>", false, {}},
      {"a|b@example.com", false, {}},
      {"\"unended@example.com", false, {}},
      {"jdoe@example.com (unended", false, {{"jdoe", "example.com", ""}}},
      // A complete mailbox is reported before the token after it is found
      // to be wrong.
      {"a@b.c d@e.f", false, {{"a", "b.c", ""}}},
      {"me@example.org Me", false, {{"me", "example.org", ""}}},
      {"a@b.c <x@y.z>", false, {{"a", "b.c", ""}}},
      {"Me <me@example.org> x", false, {{"me", "example.org", "Me"}}},
      {"root@[1.2[3]", false, {}},
      {std::string(300, 'a') + "@example.com", false, {}},
      {"a@b" + std::string(300, ' ') + ", c@d", false, {}},
  };
  for (const ListCase& c : cases) {
    ADRSParser parser;
    ListHandler handler;
    // This call fills the handler, so it must come before the comparison of seen.
    EXPECT_EQ(parser.ParseString(c.text, handler), c.parses) << c.text;
    EXPECT_EQ(handler.seen, c.mailboxes) << c.text;
    // Validation without a handler has to give the same verdict as the full parse, for every row.
    EXPECT_EQ(ADRSParser::ValidateField(c.text), c.parses) << c.text;
  }
}

TEST(AddressParser, OneParserReadsManyLists) {
  ADRSParser parser;
  CopyAddressHandler first;
  // The text ends where another mailbox is due, so the parser stops in the middle of a list;
  // anything left over from that would spoil the next reading.
  EXPECT_FALSE(parser.ParseString("x@y,", first));
  CopyAddressHandler second;
  EXPECT_TRUE(parser.ParseString("Name <a@b.c>", second));
  EXPECT_EQ(second.Count(), 1);
  EXPECT_EQ(second.Local(), "a");
  EXPECT_EQ(second.Domain(), "b.c");
  EXPECT_EQ(second.Phrase(), "Name");
}

// The profile's From keeps the address of the last mailbox reported, even
// when words after it make the text as a whole no address list.
TEST(AddressParser, TrailingWordsKeepTheMailboxBeforeThem) {
  CopyAddressHandler handler;
  ADRSParser parser;
  EXPECT_FALSE(parser.ParseString("me@example.org Me", handler));
  EXPECT_EQ(handler.Count(), 1);
  EXPECT_EQ(handler.Local(), "me");
  EXPECT_EQ(handler.Domain(), "example.org");
  // The stray word after a bare address does not become its phrase.
  EXPECT_EQ(handler.Phrase(), "");
}

TEST(SameAddress, EqualMailboxesWhateverTheCaseAndName) {
  EXPECT_TRUE(SameAddress("John Doe <JDoe@Example.COM>", "jdoe@example.com (Somebody Else)"));
  EXPECT_TRUE(SameAddress("<@relay:jdoe@example.com>", "\"jdoe\"@EXAMPLE.com"));
  // The bytes D6 and F6 differ by 0x20, as ASCII letter cases do, so case folding must reach
  // beyond ASCII. The quotes are needed for the high byte to parse at all.
  EXPECT_TRUE(SameAddress("grp: \"J\xD6RG\"@example.de;", "\"j\xF6rg\"@example.de"));
  EXPECT_FALSE(SameAddress("jdoe@example.com", "jdoe@example.org"));
  EXPECT_FALSE(SameAddress("jdoe@example.com", "jdoe2@example.com"));
}

// Cancelling an article rests on this comparison: whatever does not read as
// exactly one whole mailbox is never the same as anything.
TEST(SameAddress, TextsThatAreNotOneMailboxAreNeverTheSame) {
  // Several pairs hold the same text twice, so a shortcut that compares the raw strings first
  // would fail here.
  const char* pairs[][2] = {
      {"not an address", "not an address either"},
      {"", ""},
      {"J\xF6rg <j@example.de>", "J\xF6rg <j@example.de>"},
      {"jdoe@example.com,", "jdoe@example.com"},
      {"jdoe@example.com, other@example.com", "jdoe@example.com"},
      {"undisclosed-recipients:;", "undisclosed-recipients:;"},
      {"\"\"@example.com", "\"\"@example.com"},
  };
  for (const auto& p : pairs) {
    // Both orders are tried because the unusable text may stand on either side.
    EXPECT_FALSE(SameAddress(p[0], p[1])) << p[0] << " / " << p[1];
    EXPECT_FALSE(SameAddress(p[1], p[0])) << p[1] << " / " << p[0];
  }
}

TEST(MakeRouteAddress, QuotesTheSpecialsOfTheLocalPart) {
  EXPECT_EQ(MakeRouteAddress("jdoe", "example.com"), "<jdoe@example.com>");
  EXPECT_EQ(MakeRouteAddress("john doe", "example.com"), "<john\\ doe@example.com>");
  // Each special gets one backslash, while the dot before the o stays bare. The literal doubles
  // them again: h\i becomes h\\i in the result.
  EXPECT_EQ(MakeRouteAddress("a<b>c|d(e)f[g]h\\i,j;k:l@m\"n.o", "x.org"),
            "<a\\<b\\>c\\|d\\(e\\)f\\[g\\]h\\\\i\\,j\\;k\\:l\\@m\\\"n.o@x.org>");
  EXPECT_EQ(MakeRouteAddress("j\xF6rg", "[1.2.3.4]"), "<j\xF6rg@[1.2.3.4]>");
}

// A route address goes into "RCPT To:" and "MAIL From:" lines: a line break
// inside it would start a command of its own.
TEST(MakeRouteAddress, RefusesControlCharacters) {
  // The explicit length 3 keeps the zero byte and the b after it; built from the bare literal, the
  // string would end at a.
  const std::string bad[] = {"a\rb", "a\nb", std::string("a\0b", 3), "a\x7f", "a\tb", "\x1b"};
  for (const std::string& text : bad) {
    EXPECT_EQ(MakeRouteAddress(text, "example.com"), "") << text;
    EXPECT_EQ(MakeRouteAddress("jdoe", text), "") << text;
  }
  // The parser lets them through inside quotes and domain literals.
  CopyAddressHandler handler;
  ADRSParser parser;
  // Stops the test if parsing fails, since the refusal below is only telling for parts the parser
  // accepted. Both parts carry a line break here; the loop above tries each part alone.
  ASSERT_TRUE(parser.ParseString("\"x\r\nRCPT To:<victim@example.org>\"@[a\r\nDATA]", handler));
  EXPECT_EQ(MakeRouteAddress(handler.Local(), handler.Domain()), "");
}

}  // namespace
