// The header title and the state texts of the article pane.
#include <gtest/gtest.h>

#include <cstring>

#include "app/ArticleStatusText.h"

namespace {

ArticleItem Item(std::uint16_t state, std::int32_t lines = 42, bool saved = false) {
  ArticleItem item;
  item.state = state;
  item.lines = lines;
  item.saved = saved ? 1 : 0;
  return item;
}

ArticleStatusContext Context(bool online, std::int16_t autoView, bool launches = false) {
  ArticleStatusContext c;
  c.online = online;
  c.autoView = autoView;
  c.viewLaunchesBinary = launches;
  return c;
}

// These two have no line end, while kEnter has one, because the Enter line comes before either of
// them in the expected texts.
const std::string kPressM = "[Press M to mark this article for later retrieval.]";
const std::string kMarked = "[Article is Marked for later retrieval.]";
const std::string kEnter = "[Press ENTER to retrieve this article.]\r\n";

TEST(ArticleStatusText, EachStateHasItsText) {
  // The Enter line appears when the reader is online or AutoView is 0: Context(false, 0) and
  // Context(true, 1) have it, Context(false, 2) does not. A stored body has no state text unless
  // it was also saved, and then viewLaunchesBinary picks the wording.
  struct Case {
    std::uint16_t state;
    bool saved;
    ArticleStatusContext context;
    std::string text;
  } cases[] = {
      {kItemHeaderOnly, false, Context(false, 0), "\r\n[42 lines]\r\n\r\n" + kEnter + kPressM + "\r\n"},
      {kItemHeaderOnly, false, Context(true, 2), "\r\n[42 lines]\r\n\r\n" + kEnter + kPressM + "\r\n"},
      // Offline with AutoView 1 or 2 the article cannot be fetched by Enter.
      {kItemHeaderOnly, false, Context(false, 1), "\r\n[42 lines]\r\n\r\n" + kPressM + "\r\n"},
      {kItemMarked, false, Context(false, 2), "\r\n[42 lines]\r\n\r\n" + kMarked + "\r\n"},
      {kItemMarked, false, Context(true, 1), "\r\n[42 lines]\r\n\r\n" + kEnter + kMarked + "\r\n"},
      {kItemBodyStored, false, Context(false, 0), ""},
      {kItemBodyStored, true, Context(false, 0, true), "\r\n[Press ENTER to launch the file.]\r\n"},
      {kItemBodyStored, true, Context(false, 0, false),
       "\r\n[Double-click the camera in the article browser to launch the file.]\r\n"},
      {kItemUnavailable, false, Context(true, 0), "\r\n[Sorry.  This article is no longer available.]\r\n"},
      {kItemPending, false, Context(true, 0), "\r\n[Retrieving article...]\r\n"},
      {kItemNoArticle, false, Context(true, 0), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ArticleStatusText(Item(c.state, 42, c.saved), c.context), c.text)
        << "state " << c.state << " online " << c.context.online << " autoView " << c.context.autoView;
  }
}

TEST(ArticleStatusText, DetailReplacesTheStateTextButNotTheMissingArticle) {
  ArticleStatusContext c = Context(false, 0);
  c.showDetail = true;
  // The number is above 2147483647, the signed 32-bit limit; printed as signed it would come out
  // as -294967296.
  c.articleNumber = 4000000000u;
  c.streamId = 17;
  ArticleItem item = Item(kItemMarked);
  item.threadPosition = kItemFollowUp;
  // State and thread position are shown as plain numbers: kItemMarked is 3 and kItemFollowUp is 2.
  EXPECT_EQ(ArticleStatusText(item, c), "Stat: 3\r\nThread: 2\r\nNum: 4000000000\r\nUID: 17\r\n");
  // The detail flag is still set here, and an item without an article gives no text all the same.
  EXPECT_EQ(ArticleStatusText(Item(kItemNoArticle), c), "");
}

// The buffer is one longer than the line, so that memcpy also takes the closing zero from c_str().
// PtrA holds the array and passes it on to the item.
PtrA<char> Summary(const std::string& line) {
  PtrA<char> text(new char[line.size() + 1]);
  std::memcpy(text.Get(), line.c_str(), line.size() + 1);
  return text;
}

TEST(ArticleHeaderTitle, SubjectAuthorsNameAndLocalDate) {
  // The summary is split at tabs into subject, author and message id. The title keeps only the
  // name from the author field and drops the address.
  ArticleItem item(Summary("Hello there\tAnn Example <ann@example.com>\t<1@x>\t"));
  item.state = kItemBodyStored;
  item.date = 1797811200 + 9 * 3600 + 5 * 60 + 7;  // 21 Dec 2026 09:05:07 GMT
  // The default date-time format: the short date and the time with seconds.
  EXPECT_EQ(ArticleHeaderTitle(item, 3600), "Hello there (Ann Example, 12/21/26 10:05:07 AM)");
  EXPECT_EQ(ArticleHeaderTitle(ArticleItem(), 0), "");
}

TEST(ArticleHeaderTitle, LongFieldsAreCut) {
  const std::string subject(300, 's'), author(200, 'a');
  ArticleItem item(Summary(subject + "\t" + author + "\t<1@x>\t"));
  item.state = kItemHeaderOnly;
  const std::string title = ArticleHeaderTitle(item, 0);
  // The subject is cut from 300 to 250 characters, and " (" brings the author to position 252. The
  // author is cut from 200 to 150, so the comma is the 151st character from there.
  EXPECT_EQ(title.substr(0, 252), std::string(250, 's') + " (");
  EXPECT_EQ(title.substr(252, 151), std::string(150, 'a') + ",");
}

}  // namespace
