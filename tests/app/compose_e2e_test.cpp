// Composing from the panes, end to end: the panes' keys and commands start a
// composition through the installed compose services, the message is edited
// by typing in the real window, stored in the real outbox, and sent by the
// real task manager to the private INN and the SMTP recorder, where it is
// found as the writer made it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "app/PaneCommands.h"
#include "app/compose/ComposeFixture.h"
#include "foundation/ParamTable.h"
#include "messages/windows/MsgWinClient.h"
#include "online/support/LineServer.h"
#include "online/support/OutgoingFixture.h"

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every line, the last one included, gets CR LF, which is the form in which the recorder's mail
// data is compared.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// Adds access to the fields of a composition window by control id, and a way to put an article on
// the news server without going through the program.
class ComposeFromPanesTest : public ComposeE2ETest {
 protected:
  static std::string Field(MsgWin* win, int id) {
    auto* edit = win->Client().ItemAs<QLineEdit>(id);
    // A missing control gives a text no field would hold, so the comparison fails with a readable
    // message and no null pointer is used.
    return edit ? edit->text().toStdString() : "<no control>";
  }
  static void TypeInto(MsgWin* win, int id, const QString& text) {
    auto* edit = win->Client().ItemAs<QLineEdit>(id);
    ASSERT_NE(edit, nullptr) << id;
    // Keys go in at the cursor and nothing is cleared first, so this suits fields that start out
    // empty.
    edit->setFocus();
    QTest::keyClicks(edit, text);
  }
  // A news server refuses a message id it has already seen, so the process id and a serial keep
  // ids apart between runs and between calls.
  static std::string MessageId(const std::string& stem) {
    static int serial = 0;
    return "<" + stem + "." + std::to_string(getpid()) + "." + std::to_string(++serial) + "@client.vorel.test>";
  }
  // An article of ours posted by hand, as an earlier session of the program would have.
  static void PostByHand(const std::string& from, const std::string& subject, const std::string& id) {
    // The posting dialogue step by step: greeting 200, go-ahead 340, then the article, closed by a
    // line with a single dot, and 240 for accepted. The text is sent raw, so that closing line is
    // part of it.
    LineConnection news(TestServers::Get()->NntpPort());
    ASSERT_EQ(news.ReadLine().substr(0, 3), "200");
    ASSERT_EQ(news.Command("POST").substr(0, 3), "340");
    ASSERT_TRUE(news.SendRaw("From: " + from + "\r\nNewsgroups: test.post\r\nSubject: " + subject +
                             "\r\nMessage-ID: " + id + "\r\n\r\nMine to take back.\r\n.\r\n"));
    ASSERT_EQ(news.ReadLine().substr(0, 3), "240");
  }
};

TEST_F(ComposeFromPanesTest, AFollowUpTypedInTheWindowReachesTheGroupAsTheWriterMadeIt) {
  const std::string subject = Unique("Question");
  const std::string sourceId = MessageId("question");
  // The article exists only in the local list; the news server never gets it. Its id is what the
  // References line is checked against later.
  Store({{subject, "Ann Example <ann@example.com>", sourceId, "", "Does it work?\r\n"}});
  ListPane(0);
  Press(Qt::Key_F);

  MsgWin* win = OnlyWindow();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(Field(win, kComposeNewsgroups), "test.post");
  EXPECT_EQ(Field(win, kComposeSubject), "Re: " + subject);
  // A leading dot is doubled on the wire and must be single again when the article is read back.
  TypeAtEnd(win, "It does.\n.a line that starts with a dot\n");
  ClickButton(win, kComposeSendNow);
  EXPECT_TRUE(area_->subWindowList().isEmpty());

  ASSERT_EQ(Box().GetCount(), 1);
  ASSERT_TRUE(WaitUntilSent(0)) << ErrorText();
  ASSERT_TRUE(taskHost_.errors.empty()) << ErrorText();
  const OutBoxRec rec = Record(0);
  EXPECT_EQ(rec.State(), OUTBOX_SENT);
  EXPECT_TRUE(rec.Has(kOutBoxPosted));
  EXPECT_FALSE(rec.Has(kOutBoxFailed));
  EXPECT_FALSE(rec.IsEmail());

  // Written again after sending. The fixed clock gives the same Date line, so the text can be
  // compared with what the server holds.
  const std::vector<std::string> parts = WriteParts(0, false);
  ASSERT_EQ(parts.size(), 1u);
  const ServedArticle served = FetchBySubject("Re: " + subject);
  ExpectServedAsWritten(served, parts[0]);
  EXPECT_TRUE(Contains(served.header, "References: " + sourceId));
  EXPECT_TRUE(Contains(served.header, "From: joe@example.com (Joe Poster)"));
  EXPECT_TRUE(Contains(served.body, ">Does it work?"));
  EXPECT_TRUE(Contains(served.body, "It does."));
  EXPECT_TRUE(Contains(served.body, ".a line that starts with a dot"));
}

TEST_F(ComposeFromPanesTest, AReplyByEmailFromTheArticlePaneGoesToTheReplyToAddress) {
  // The recorder keeps the mails of earlier tests, so mails are counted from here.
  const std::size_t before = servers_->Mails().size();
  const std::string subject = Unique("Write to me");
  Store({{subject, "Ann Example <ann@example.com>", MessageId("mailme"),
          "Reply-To: Ann at home <ann@home.example>\r\n", "Please mail me.\r\n"}});
  ArticlePaneOn(0);
  Press(Qt::Key_R);

  MsgWin* win = OnlyWindow();
  ASSERT_NE(win, nullptr);
  // Reply-To wins over the author's address. It occurs only in the stored article text, as the
  // overview line has no field for it.
  EXPECT_EQ(Field(win, kComposeMailTo), "Ann at home <ann@home.example>");
  EXPECT_EQ(Field(win, kComposeSubject), "Re: " + subject);
  TypeAtEnd(win, "Mailed, as asked.\n");
  ClickButton(win, kComposeSendNow);

  ASSERT_EQ(Box().GetCount(), 1);
  ASSERT_TRUE(WaitUntilSent(0)) << ErrorText();
  ASSERT_TRUE(taskHost_.errors.empty()) << ErrorText();
  EXPECT_EQ(Record(0).State(), OUTBOX_SENT);
  EXPECT_TRUE(Record(0).IsEmail());
  EXPECT_TRUE(Record(0).Has(kOutBoxMailSent));

  const auto mails = servers_->WaitForMails(before + 1);
  ASSERT_EQ(mails.size(), before + 1);
  const std::vector<std::string> parts = WriteParts(0, true);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(mails.back().data, Joined(WireLines(parts[0])));
  EXPECT_NE(mails.back().envelope.find("MAIL FROM:<joe@example.com>\n"), std::string::npos);
  // The envelope carries the bare address, without the name shown in the Mail To field.
  EXPECT_NE(mails.back().envelope.find("RCPT TO:<ann@home.example>\n"), std::string::npos);
  // The typed line follows the quoted one directly, with no blank line between.
  EXPECT_NE(mails.back().data.find(">Please mail me.\r\nMailed, as asked.\r\n"), std::string::npos);
}

// Messages stored with Send Later wait in the outbox, queued, until the
// outbox's send starts them: a new article from the list pane's key and a
// forward from its menu command.
TEST_F(ComposeFromPanesTest, SendLaterWaitsQueuedUntilTheOutboxSends) {
  const std::size_t before = servers_->Mails().size();
  ParamTable::SetInt(kParamMessageQuoteForwardedText, 0);
  Store({{Unique("Worth passing on"), "Ann Example <ann@example.com>", MessageId("fwd"), "",
          "Pass this on.\r\n"}});
  ArticleListPane& pane = ListPane(0);

  Press(Qt::Key_P);
  MsgWin* article = OnlyWindow();
  ASSERT_NE(article, nullptr);
  EXPECT_EQ(Field(article, kComposeNewsgroups), "test.post");
  const std::string subject = Unique("Announcement");
  TypeInto(article, kComposeSubject, QString::fromStdString(subject));
  TypeAtEnd(article, "Later, not now.\n");
  // This closes the first window, which the next OnlyWindow call depends on: two open windows
  // would make it fail.
  ClickButton(article, kComposeSendLater);

  // The stored article clicked at the start is still the current one in the list pane, so it is
  // the one forwarded.
  ASSERT_TRUE(pane.EvCommand(CM_FORWARD_EMAIL));
  MsgWin* forward = OnlyWindow();
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(Field(forward, kComposeMailTo), "");
  TypeInto(forward, kComposeMailTo, "Bob <bob@example.org>");
  ClickButton(forward, kComposeSendLater);

  ASSERT_EQ(Box().GetCount(), 2);
  // Gives a send that was wrongly started time to show itself; without it the checks below would
  // pass simply because no events had run.
  RunEventsFor(50);
  for (std::int32_t i : {0, 1}) {
    EXPECT_EQ(Record(i).State(), OUTBOX_QUEUED) << i;
    EXPECT_FALSE(Box().IsSending(i)) << i;
  }
  EXPECT_FALSE(taskHost_.LoggedContaining("POST"));
  EXPECT_EQ(servers_->Mails().size(), before);

  // One call starts both messages: number 0 goes to the news server and number 1 to the mail
  // server.
  Box().SendQueued();
  ASSERT_TRUE(WaitUntilSent(0)) << ErrorText();
  ASSERT_TRUE(WaitUntilSent(1)) << ErrorText();
  ASSERT_TRUE(taskHost_.errors.empty()) << ErrorText();
  EXPECT_EQ(Record(0).State(), OUTBOX_SENT);
  EXPECT_TRUE(Record(0).Has(kOutBoxPosted));
  EXPECT_EQ(Record(1).State(), OUTBOX_SENT);
  EXPECT_TRUE(Record(1).Has(kOutBoxMailSent));

  const std::vector<std::string> posted = WriteParts(0, false);
  ASSERT_EQ(posted.size(), 1u);
  ExpectServedAsWritten(FetchBySubject(subject), posted[0]);
  const auto mails = servers_->WaitForMails(before + 1);
  ASSERT_EQ(mails.size(), before + 1);
  const std::vector<std::string> mailed = WriteParts(1, true);
  ASSERT_EQ(mailed.size(), 1u);
  EXPECT_EQ(mails.back().data, Joined(WireLines(mailed[0])));
  EXPECT_NE(mails.back().envelope.find("RCPT TO:<bob@example.org>\n"), std::string::npos);
  // Told not to quote, a forward carries the text as it was.
  EXPECT_NE(mails.back().data.find("\r\nPass this on.\r\n"), std::string::npos);
}

TEST_F(ComposeFromPanesTest, CancellingOnesOwnArticleTakesItOffTheServerAndAnothersIsRefused) {
  const std::string mine = MessageId("mine");
  const std::string subject = Unique("Posted in haste");
  // The article goes on the server as well as into the local list, so that the cancel has
  // something to remove.
  PostByHand("Joe Poster <joe@example.com>", subject, mine);
  ASSERT_EQ(FetchById(mine).body, std::vector<std::string>{"Mine to take back."});
  Store({{subject, "Joe Poster <JOE@example.com>", mine, "", "Mine to take back.\r\n"},
         {Unique("Not mine"), "Ann Example <ann@example.com>", MessageId("theirs"), "", "Hers.\r\n"}});

  // Row 1 is the other author's article. The command counts as handled, yet it shows a message and
  // opens no window.
  ArticleListPane& pane = ListPane(1);
  ASSERT_TRUE(pane.EvCommand(CM_CANCEL_ARTICLE));
  ASSERT_EQ(boxes_.Boxes().size(), 1u);
  EXPECT_EQ(boxes_.Boxes()[0].text, "You may not cancel an article that you did not post.");
  EXPECT_TRUE(area_->subWindowList().isEmpty());

  // Three pixels from the top lies in row 0, our own article.
  QTest::mouseClick(pane.Browser().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 3));
  ASSERT_TRUE(pane.EvCommand(CM_CANCEL_ARTICLE));
  MsgWin* win = OnlyWindow();
  ASSERT_NE(win, nullptr);
  EXPECT_EQ(Field(win, kComposeSubject), "Cancel \"" + subject + "\"");
  ClickButton(win, kComposeSendNow);

  ASSERT_EQ(Box().GetCount(), 1);
  ASSERT_TRUE(WaitUntilSent(0)) << ErrorText();
  ASSERT_TRUE(taskHost_.errors.empty()) << ErrorText();
  EXPECT_EQ(Record(0).State(), OUTBOX_SENT);
  EXPECT_TRUE(Record(0).Has(kOutBoxPosted));
  const std::vector<std::string> parts = WriteParts(0, false);
  ASSERT_EQ(parts.size(), 1u);
  // The Control line must name the id of the article to remove, as that is all the server goes by
  // to find it.
  EXPECT_NE(parts[0].find("\r\nControl: cancel " + mine + "\r\n"), std::string::npos);
  std::string reply;
  // The server may act on the cancel some time after accepting it, so the article is asked for
  // repeatedly until the reply is 430, no such article. The last reply is kept for the failure
  // message.
  EXPECT_TRUE(RunEventsUntil([&] {
    FetchById(mine, &reply);
    return reply.substr(0, 3) == "430";
  }, 5000)) << reply;
}

}  // namespace
