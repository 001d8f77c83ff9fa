// The writer of outgoing text over real outbox messages, through the views
// that the posting and mail tasks hold.  Needs the outbox document; without
// it this program holds no tests.
#if __has_include("messages/OutBox.h")

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/groups/GroupFile.h"
#include "messages/OutgoingWriter.h"
#include "messages/support/OutBoxFixture.h"

namespace {

// Checks how a message held in a real outbox becomes the text that is sent. Each test composes and
// stores a message, then drains it through WritePart into a string stream, while a PartCursor
// keeps the position and, for mail, a RecipientList collects the addresses. SetUp runs the base
// fixture first and then registers the group file entry, which has to be there before a part is
// written.
class OutBoxPartWriterTest : public OutBoxTest {
 protected:
  void SetUp() override {
    OutBoxTest::SetUp();
    // The posting profile comes from the group database.
    docMgr.Register(std::make_unique<GroupFileIndexEntry>());
  }
};

TEST_F(OutBoxPartWriterTest, TheArticlePartTakesTheTimeOfItsWritingIntoTheRecord) {
  MsgView& view = Compose(false, false, SAVE_SEND_LATER, "Hello");
  const std::size_t noticesBefore = outbox->notices.size();
  // The clock moves 100 seconds past the storing, so 06:15:00 in the Date line, instead of
  // 06:13:20, shows that the time was taken at writing.
  clock.Set(800000100);
  PartCursor cursor;
  std::ostringstream out;
  ASSERT_EQ(view.WritePart(out, nullptr, cursor), 1);
  EXPECT_EQ(out.str(),
            "From: Joe <joe@example.com>\r\nNewsgroups: alt.test\r\nSubject: Hello\r\n"
            "Date: Tue, 09 May 1995 06:15:00 GMT\r\n"
            "X-Newsreader: Telvo Marivel 1.0.82\r\n"
            "\r\nBody text\r\n\r\n.\r\n");
  EXPECT_TRUE(cursor.IsDone());
  EXPECT_EQ(Records().at(0).time, 800000100u);
  ASSERT_GT(outbox->notices.size(), noticesBefore);
  EXPECT_EQ(outbox->notices.back().hint, HINT_ITEM_CHANGED);
  EXPECT_EQ(outbox->notices.back().arg, 0);
}

TEST_F(OutBoxPartWriterTest, TheMailPartFillsTheRecipientListAndOutOfRangeWritesNothing) {
  MsgView& view = Compose(true, false, SAVE_SEND_LATER, "Mail");
  PartCursor cursor;
  RecipientList recipients;
  std::ostringstream out;
  ASSERT_EQ(view.WritePart(out, &recipients, cursor), 1);
  EXPECT_EQ(recipients.addresses,
            (std::vector<std::string>{"<joe@example.com>", "<ann@example.com>"}));
  EXPECT_NE(out.str().find("To: ann@example.com\r\n"), std::string::npos);

  // Only row 0 exists, so 7 and -1 both return 0 and leave the stream and the cursor as they were.
  PartCursor fresh;
  std::ostringstream none;
  EXPECT_EQ(Box().WritePart(7, none, nullptr, fresh), 0);
  EXPECT_EQ(Box().WritePart(-1, none, nullptr, fresh), 0);
  EXPECT_EQ(none.str(), "");
  EXPECT_EQ(fresh.Get(), 0);
}

}  // namespace

#endif
