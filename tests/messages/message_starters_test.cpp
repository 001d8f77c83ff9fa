// The message starters over a real article list: what each puts into the
// new message, field by field, and into its text.
#include <gtest/gtest.h>

#include "database/articles/ArticleHashes.h"
#include "database/articles/GroupProps.h"
#include "database/articles/NewArticlesBuf.h"
#include "dialogs/support/ArticleListFixture.h"
#include "foundation/ParamTable.h"
#include "messages/MessageStarters.h"
#include "messages/MsgFieldsReader.h"
#include "messages/ReSubject.h"
#include "messages/support/OutBoxFixture.h"
#include "msgformat/MsgFields.h"

namespace {

TEST(ReSubjectTest, PrefixesAreFoldedIntoOne) {
  EXPECT_STREQ(SkipRePrefixes("Re: RE:re:  x"), "x");
  EXPECT_EQ(MakeReSubject("Re: RE:re:  x"), "Re: x");
  EXPECT_EQ(MakeReSubject("Re:x"), "Re: x");
  EXPECT_EQ(MakeReSubject("Reply hazy"), "Re: Reply hazy");
  // The subject is cut to 500 characters; the 4 of "Re: " come on top.
  EXPECT_EQ(MakeReSubject(std::string(600, 'a')).size(), 504u);
}

TEST(IntroductionTest, NamesAndEscapes) {
  MsgFields source;
  source.Set(kFieldFrom, "joe@example.com (Joe)");
  const IntroductionSource intro{&source, "Joe", "alt.test"};
  // Names between percent signs match in either case, and one without a value gives nothing. A
  // doubled percent sign gives one, a single one at the end stays, and a name left unclosed
  // disappears. A backslash with n gives CRLF, with T a tab, doubled a backslash, and alone at the
  // end nothing.
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"%f% wrote", "Joe wrote"},
      {"%FULL-NAME% wrote", "Joe wrote"},
      {"%from% said", "joe@example.com (Joe) said"},
      {"in %n%:", "in alt.test:"},
      {"50%%", "50%"},
      {"end %", "end %"},
      {"%x-unknown%|%Subject%|", "||"},
      {"%date", ""},
      {"a\\nb\\Tc\\\\d\\", "a\r\nb\tc\\d"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandIntroduction(c.pattern, intro), c.expected) << c.pattern;
}

const char* const kSubjects[] = {"Question", "Second", "Third", "No author"};

class StartersTest : public ArticleListTest {
 protected:
  void SetUp() override {
    ArticleListTest::SetUp();
    DefGroupProps::ResetForTesting();
    ParamTable::SetString(kParamProfileEMailAddress, "poster@example.com");
    // Articles 1 to 3 by A Poster, 4 without any author.
    std::unique_ptr<NewArticlesBuf> buf = list->CreateNewArticlesBuf(3, 1, 4);
    // The tab-separated overview fields are number, subject, author, date, message id, references,
    // size and lines. Article k sits at list index k - 1, so index 3 is the one without an author.
    for (int k = 1; k <= 4; ++k)
      buf->AddOverviewLine(std::to_string(k) + "\t" + kSubjects[k - 1] + "\t" +
                           (k < 4 ? "A Poster <poster@example.com>" : "") +
                           "\t21 Dec 2026 00:00:00 GMT\t<m" + std::to_string(k) +
                           "@example.com>\t\t100\t10");
    list->MergeNewArticles(*buf, true);
    ASSERT_EQ(list->GetCount(), 4);
    // Only index 0 gets a text here; a test that needs another article's headers stores them
    // itself. This text has no Date and no Message-ID line, which shows in the results below.
    StoreText(0,
              "From: A Poster <poster@example.com>\r\nNewsgroups: alt.test,alt.other\r\n"
              "Subject: Question\r\nReferences: <a@x> <b@x>\r\n\r\nLine one\r\n\r\nLine two\r\n");
  }
  void TearDown() override {
    DefGroupProps::ResetForTesting();
    ArticleListTest::TearDown();
  }

  // The one window opened, read back from what the host was given.
  const ScriptedOutBoxHost::Opened& Only() {
    // Holds only while a single window has been opened; tests that open more look at the last one
    // through Field or host.opened.back().
    EXPECT_EQ(host.opened.size(), 1u);
    return host.opened.back();
  }
  std::string Field(std::uint16_t row) {
    // Tells a field that was not set from one that was set to nothing, which reads as an empty
    // string.
    std::string v = "<absent>";
    if (!host.fields.empty()) host.fields.back().Get(row, v);
    return v;
  }

  ScriptedOutBoxHost host;
  ScriptedMessageBoxHost boxes;
};

TEST_F(StartersTest, NewArticleInTheGroup) {
  ComposeNewArticle(*list);
  EXPECT_FALSE(Only().isMail);
  EXPECT_EQ(Only().key, 0u);
  EXPECT_EQ(Field(kFieldNewsgroups), "alt.test");
  EXPECT_EQ(Field(kFieldSubject), "<absent>");
  EXPECT_EQ(Only().text, "");
}

TEST_F(StartersTest, FollowUpQuotesAndRefers) {
  ComposeFollowUp(*list, 0);
  EXPECT_FALSE(Only().isMail);
  EXPECT_EQ(Field(kFieldNewsgroups), "alt.test,alt.other");
  EXPECT_EQ(Field(kFieldSubject), "Re: Question");
  // The article's own id is added last. It comes from the overview line, as the stored text has
  // none.
  EXPECT_EQ(Field(kFieldReferences), "<a@x> <b@x> <m1@example.com>");
  EXPECT_EQ(Field(kFieldXCcAuthorTo), "A Poster <poster@example.com>");
  EXPECT_EQ(Field(kFieldTo), "<absent>");
  EXPECT_EQ(Only().text, "A Poster <poster@example.com> wrote:\r\n\r\n>Line one\r\n\r\n>Line two\r\n\r\n");

  ComposeFollowUp(*list, 4);  // out of range
  ComposeFollowUp(*list, -1);
  EXPECT_EQ(host.opened.size(), 1u);
}

TEST_F(StartersTest, FollowUpToAndCurrentGroupOnly) {
  ParamTable::SetInt(kParamMessageCurrentGroupOnly, 1);
  ComposeFollowUp(*list, 0);
  EXPECT_EQ(Field(kFieldNewsgroups), "alt.test");
  // Followup-To takes precedence even though the setting for the current group is still on, and
  // Reply-To replaces the author as the copy address.
  StoreText(1, "Newsgroups: a,b\r\nFollowup-To: alt.answers\r\nReply-To: r@example.com\r\n\r\nx\r\n");
  ComposeFollowUp(*list, 1);
  EXPECT_EQ(Field(kFieldNewsgroups), "alt.answers");
  EXPECT_EQ(Field(kFieldXCcAuthorTo), "r@example.com");
}

TEST_F(StartersTest, FollowUpCopiesToTheAuthorWhenTheGroupAsks) {
  GroupProps props = list->GetGroupProps(false);
  props.copyToAuthor = 1;
  props.selPosting = 0;
  list->SetGroupProps(props);
  ComposeFollowUp(*list, 0);
  EXPECT_EQ(Field(kFieldTo), "A Poster <poster@example.com>");
}

TEST_F(StartersTest, LongReferencesKeepTheNewestThatFit) {
  std::string refs;
  for (int k = 0; k < 100; ++k) refs += "<id" + std::to_string(1000 + k) + "@example.com> ";
  refs.pop_back();  // 100 ids of 18 characters: 1,899 in all
  StoreText(1, "References: junk " + refs + "\r\n\r\nx\r\n");
  ComposeFollowUp(*list, 1);
  const std::string kept = Field(kFieldReferences);
  // An old id takes 20 characters and a blank. 46 of them (966) and the 16 of the new id make 982;
  // a 47th would give 1003, over the limit of 1000. Ids are dropped whole from the oldest end, so
  // the result starts with "<".
  EXPECT_LE(kept.size(), 1000u);
  EXPECT_GT(kept.size(), 1000u - 19);
  EXPECT_EQ(kept.substr(0, 1), "<");
  EXPECT_TRUE(kept.ends_with("<id1099@example.com> <m2@example.com>")) << kept;
}

TEST_F(StartersTest, ReplyGoesToReplyToElseTheAuthor) {
  ComposeEmailReply(*list, 0, true);
  EXPECT_TRUE(Only().isMail);
  EXPECT_EQ(Field(kFieldTo), "A Poster <poster@example.com>");
  EXPECT_EQ(Field(kFieldNewsgroups), "alt.test");
  EXPECT_EQ(Field(kFieldSubject), "Re: Question");
  EXPECT_EQ(Field(kFieldReferences), "<absent>");
  // The date is empty here, since the introduction takes it from the stored text and not from the
  // overview line, which has one.
  EXPECT_TRUE(Only().text.starts_with("On , you wrote:\r\n\r\n>Line one")) << Only().text;

  StoreText(1, "Reply-To: r@example.com\r\n\r\nx\r\n");
  ComposeEmailReply(*list, 1, true);
  EXPECT_EQ(Field(kFieldTo), "r@example.com");
}

// A blank Reply-To or a missing author gives an empty To, never a failure.
TEST_F(StartersTest, ReplyWithoutAnyAddressIsGuarded) {
  StoreText(1, "Reply-To:   \r\n\r\nx\r\n");
  ComposeEmailReply(*list, 1, true);
  EXPECT_EQ(Field(kFieldTo), "A Poster <poster@example.com>");
  ComposeEmailReply(*list, 3, true);
  EXPECT_EQ(Field(kFieldTo), "");
  ComposeEmailReply(*list, 4, true);
  EXPECT_EQ(host.opened.size(), 2u);
}

TEST_F(StartersTest, ForwardCarriesTheText) {
  ParamTable::SetString(kParamMessageForwardString, "Forwarded from %n%\\n");
  ComposeEmailReply(*list, 0, false);
  EXPECT_TRUE(Only().isMail);
  EXPECT_EQ(Field(kFieldTo), "");
  EXPECT_EQ(Field(kFieldSubject), "Re: Question");
  EXPECT_EQ(Only().text, "Forwarded from alt.test\r\n\r\n>Line one\r\n\r\n>Line two\r\n\r\n");

  ParamTable::SetInt(kParamMessageQuoteForwardedText, 0);
  ParamTable::SetInt(kParamMessageIncludeOriginalText, 0);
  ComposeEmailReply(*list, 0, false);
  // A forward carries the text whatever the include setting says, and with quoting off its lines
  // go in unmarked. The same include setting leaves a reply with no text at all, not even an
  // introduction.
  EXPECT_EQ(host.opened.back().text, "Forwarded from alt.test\r\n\r\nLine one\r\n\r\nLine two\r\n\r\n");
  ComposeEmailReply(*list, 0, true);
  EXPECT_EQ(host.opened.back().text, "");
}

TEST_F(StartersTest, CancelOnlyOnesOwnArticle) {
  // Written in another case than the article's author, yet it still counts as the same address.
  ParamTable::SetString(kParamProfileEMailAddress, "POSTER@Example.com");
  // The defaults are reset after the address changes, so that the new one is the one compared.
  DefGroupProps::ResetForTesting();
  ComposeCancel(*list, 0);
  EXPECT_FALSE(Only().isMail);
  EXPECT_EQ(Field(kFieldNewsgroups), "alt.test");
  EXPECT_EQ(Field(kFieldSubject), "Cancel \"Question\"");
  EXPECT_EQ(Field(kFieldControl), "cancel <m1@example.com>");
  EXPECT_EQ(Only().text, "");
  EXPECT_TRUE(boxes.Boxes().empty());

  ParamTable::SetString(kParamProfileEMailAddress, "someone@example.com");
  DefGroupProps::ResetForTesting();
  ComposeCancel(*list, 0);
  EXPECT_EQ(host.opened.size(), 1u);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "You may not cancel an article that you did not post.");
  EXPECT_EQ(boxes.Boxes()[0].flags & MB_ICONMASK, MB_ICONEXCLAMATION);
}

// Folded, CR-, LF- or NUL-laden values of a stored article stay one line in
// the new message.
TEST_F(StartersTest, CopiedHeaderValuesStayOneLine) {
  using namespace std::string_literals;
  // The s suffix makes this a std::string, so the NUL inside does not end it. The bare CR in
  // Reply-To would start a Bcc line in the new message if it were copied as it is.
  StoreText(1, "Newsgroups: alt.a,\r\n alt.b\r\nReply-To: r@x\rBcc: spy@x\r\n"
               "References: <a@x>\0<b@x>\r\n\r\nx\r\n"s);
  ComposeFollowUp(*list, 1);
  // The line break and the blank after it become one blank.
  EXPECT_EQ(Field(kFieldNewsgroups), "alt.a, alt.b");
  EXPECT_EQ(Field(kFieldXCcAuthorTo).find_first_of(std::string("\r\n\0", 3)), std::string::npos)
      << Field(kFieldXCcAuthorTo);
  EXPECT_EQ(Field(kFieldReferences).find_first_of(std::string("\r\n\0", 3)), std::string::npos);
}

}  // namespace
