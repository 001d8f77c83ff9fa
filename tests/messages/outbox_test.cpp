// The outbox through its views: storing, the send states through a scripted
// task manager, purging, compacting and finding.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "foundation/ParamTable.h"
#include "database/store/ProgressMeter.h"
#include "messages/OutgoingWriter.h"
#include "msgformat/MSGScanner.h"
#include "messages/support/OutBoxFixture.h"

namespace {

// Drives an outbox on disk through composition views and compares the index bytes, stored texts,
// change notices and the tasks handed to a scripted host. Compose or SaveAgain stores a message; a
// send-now store, SendQueued or StartSending starts its parts; RecordSendResult then stands for
// the task reporting back. The flags are on disk, but a part on its way shows only through
// IsSending and the item state, so the tests look at both. The suites are aliases of one fixture
// and share its helpers. Rows are addressed by index, and indexes shift when a message is purged.
constexpr std::uint8_t kExt = kOutBoxExtended;

using OutBoxSaveTest = OutBoxTest;

TEST_F(OutBoxSaveTest, NewArticleHeldWithItsTextAndOneInsertion) {
  MsgView& view = Compose(false, false, SAVE_KEEP, "Hello");
  const std::vector<std::uint8_t> idx = ReadWholeFile(dir.File("outbox.idx"));
  ASSERT_EQ(idx.size(), 16u);
  const std::uint32_t head = view.GetKey();
  EXPECT_NE(head, 0u);
  EXPECT_EQ(view.GetIndex(), 0);
  const std::uint32_t t = 800000000;
  // One 16-byte record, little-endian: the head, which is also the view's key, in bytes 0-3, the
  // flags in byte 4, the time in bytes 6-9, and zero in the reserved bytes 5 and 10-15. A held
  // message has no state bits, so the flags are just the extended bit.
  EXPECT_EQ(idx, (std::vector<std::uint8_t>{
                     std::uint8_t(head), std::uint8_t(head >> 8), std::uint8_t(head >> 16),
                     std::uint8_t(head >> 24), kExt, 0, std::uint8_t(t), std::uint8_t(t >> 8),
                     std::uint8_t(t >> 16), std::uint8_t(t >> 24), 0, 0, 0, 0, 0, 0}));
  ASSERT_EQ(outbox->notices.size(), 1u);
  EXPECT_EQ(outbox->notices[0].hint, HINT_LIST_CHANGED);
  EXPECT_TRUE(outbox->notices[0].changes.empty());  // no row before it
  EXPECT_EQ(StoredText(0),
            "From: Joe <joe@example.com>\r\nNewsgroups: alt.test\r\nSubject: Hello\r\n"
            "Date: Tue, 09 May 1995 06:13:20 GMT\r\n\r\nBody text\r\n");
  const OutBoxItem item = Box().GetItem(0);
  EXPECT_EQ(item.subject, "Hello");
  EXPECT_EQ(item.destination, "alt.test");
  EXPECT_EQ(item.time, t);
  EXPECT_EQ(item.state, OUTBOX_HELD);
  EXPECT_TRUE(host.tasks.empty());

  // A second one is inserted after the first.
  Compose(true, false, SAVE_SEND_LATER, "Mail");
  // The changes vector is indexed by old row and holds the new row. Row 0 stays at 0, and the
  // appended row has no old index, so it has no entry.
  EXPECT_EQ(outbox->notices.back().changes, std::vector<std::int32_t>{0});
  EXPECT_EQ(Flags(1), kExt | kOutBoxEmail | OUTBOX_QUEUED);
  EXPECT_EQ(Box().GetItem(1).destination, "ann@example.com");
}

TEST_F(OutBoxSaveTest, HeaderValuesCannotBreakTheirLine) {
  windows.push_back(std::make_unique<MsgView>(docMgr, 0, -1));
  // The explicit length of 27 carries the NUL and the x behind it into the string; without it the
  // constructor would stop at the NUL. The CR LF pair and the LF NUL pair each come out as a
  // single space, so the Bcc text stays inside the subject and reading the message back finds no
  // Bcc field.
  MsgFields fields = Article(std::string("Hi\r\nBcc: spy@example.com\n\0x", 27));
  ASSERT_EQ(windows[0]->SaveMessage(false, false, SAVE_KEEP, true, fields, *Body("b\r\n")), 1);
  const std::string text = StoredText(0);
  EXPECT_NE(text.find("Subject: Hi Bcc: spy@example.com x\r\n"), std::string::npos) << text;
  MsgFields back;
  std::ostringstream body;
  ASSERT_TRUE(Box().ReadMessage(0, back, body, MSGMODE_BODY));
  EXPECT_FALSE(back.Has(kFieldBcc));
  EXPECT_EQ(body.str(), "b\r\n");
}

TEST_F(OutBoxSaveTest, LocalDatesCarryTheZone) {
  ParamTable::SetInt(kParamMessageGMTDates, 0);
  Compose(false, false, SAVE_KEEP, "Local");
  const std::string text = StoredText(0);
  const std::size_t at = text.find("Date: ");
  ASSERT_NE(at, std::string::npos);
  const std::string date = text.substr(at, text.find("\r\n", at) - at);
  // The offset depends on the zone of the machine that runs the test, so any sign passes, and so
  // does GMT. Only the Date line is cut out, so that a sign elsewhere in the text cannot satisfy
  // the check.
  EXPECT_TRUE(date.find(" +") != std::string::npos || date.find(" -") != std::string::npos ||
              date.ends_with(" GMT"))
      << date;
}

TEST_F(OutBoxSaveTest, SavingAgainRewritesInPlaceAndKeepsTheKey) {
  MsgView& view = Compose(false, false, SAVE_KEEP, "First");
  const std::uint32_t key = view.GetKey();
  // Dropping the insertion notice lets the count below prove that the second store sends exactly
  // one notice, for a changed item and not for a changed list.
  outbox->notices.clear();
  clock.Set(800000100);
  ASSERT_EQ(SaveAgain(view, SAVE_SEND_LATER, false, "Second body\r\n"), 1);
  // The key is the head of the stored text, so a rewrite must keep the same head: views that
  // already hold the key would otherwise lose the message.
  EXPECT_EQ(view.GetKey(), key);
  EXPECT_EQ(Records()[0].head, key);
  EXPECT_EQ(Records()[0].time, 800000100u);
  EXPECT_EQ(Flags(0), kExt | OUTBOX_QUEUED);
  ASSERT_EQ(outbox->notices.size(), 1u);
  EXPECT_EQ(outbox->notices[0].hint, HINT_ITEM_CHANGED);
  EXPECT_EQ(outbox->notices[0].arg, 0);
  EXPECT_TRUE(StoredText(0).ends_with("\r\n\r\nSecond body\r\n"));
  EXPECT_EQ(Box().GetCount(), 1);
}

TEST_F(OutBoxSaveTest, AStaleIndexFindsTheMessageByItsKey) {
  Compose(false, false, SAVE_KEEP, "A");
  MsgView& b = Compose(false, false, SAVE_KEEP, "B");
  const std::uint32_t key = b.GetKey();
  MsgView stale(docMgr, key, 0);  // names A's row
  MsgFields fields = Article("B again");
  ASSERT_EQ(stale.SaveMessage(false, false, SAVE_KEEP, true, fields, *Body("x\r\n")), 1);
  // The key wins over the index: row 0 holds A's key, so the store searches on, writes into B's
  // row and corrects the view's index from 0 to 1.
  EXPECT_EQ(stale.GetIndex(), 1);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"A", "B again"}));
  // A key that no record holds is stored as a new message, never written into.
  MsgView unknown(docMgr, 0x7777, 0);
  fields = Article("C");
  ASSERT_EQ(unknown.SaveMessage(false, false, SAVE_KEEP, true, fields, *Body("y\r\n")), 1);
  EXPECT_EQ(unknown.GetIndex(), 2);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"A", "B again", "C"}));
}

TEST_F(OutBoxSaveTest, ADamagedHeadIsNeverWrittenOver) {
  Compose(false, false, SAVE_KEEP, "Intact", std::string(3000, 'i') + "\r\n");
  Compose(false, false, SAVE_KEEP, "Damaged");
  const std::string intact = StoredText(0);
  std::vector<std::uint8_t> idx = ReadWholeFile(dir.File("outbox.idx"));
  // Bytes 16-19 are the head field of the second record, as each record takes 16 bytes. The index
  // now claims that the message starts at a map block, and writing a text there would destroy the
  // map of used blocks.
  idx[16] = 1;  // the first region's map block
  idx[17] = idx[18] = idx[19] = 0;
  WriteWholeFile(dir.File("outbox.idx"), idx);
  // Key 1 and row 1 agree with the damaged record, so the record is found and keeps its row. The
  // text must still go to a newly allocated head, which then replaces the 1 in the record and in
  // the view.
  MsgView view(docMgr, 1, 1);
  MsgFields fields = Article("Mended");
  ASSERT_EQ(view.SaveMessage(false, false, SAVE_KEEP, true, fields, *Body("new\r\n")), 1);
  EXPECT_NE(view.GetKey(), 1u);
  EXPECT_EQ(Records()[1].head, view.GetKey());
  EXPECT_TRUE(StoredText(1).ends_with("\r\n\r\nnew\r\n"));
  // The maps still know the other message's blocks.
  Compose(false, false, SAVE_KEEP, "More", std::string(5000, 'm') + "\r\n");
  // The 5000-byte text needs fresh blocks. Had the map been overwritten, the allocation could hand
  // out blocks of the 3000-byte message, and its text would no longer match.
  EXPECT_EQ(StoredText(0), intact);
}

// An already sent article stored again: the question, the same for every
// action, and what OK and Cancel leave.
TEST_F(OutBoxSaveTest, StoringASentArticleAsksFirst) {
  MsgView& view = Compose(false, false, SAVE_SEND_NOW, "Sent");
  ASSERT_EQ(host.tasks, std::vector<std::string>{"post 0"});
  view.RecordSendResult(SEND_OK, false);
  ASSERT_EQ(Flags(0), kExt | kOutBoxPosted | OUTBOX_SENT);

  const std::string question = "This article has already been sent.\r\n\r\nSend it again?";
  boxes.Answer({IDCANCEL});
  const std::vector<OutBoxRec> before = Records();
  // Cancel makes the store return 0 and leaves flags and time in the record alone, although the
  // new text is already in place. A caller cannot take 0 to mean that nothing was written.
  EXPECT_EQ(SaveAgain(view, SAVE_SEND_LATER, false, "Changed\r\n"), 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, question);
  EXPECT_EQ(boxes.Boxes()[0].flags, MB_OKCANCEL | MB_ICONQUESTION);
  EXPECT_EQ(Records()[0].flags, before[0].flags);
  EXPECT_EQ(Records()[0].time, before[0].time);
  EXPECT_TRUE(StoredText(0).ends_with("Changed\r\n"));  // the text stays written

  boxes.Answer({IDOK});
  EXPECT_EQ(SaveAgain(view, SAVE_KEEP), 1);
  // SAVE_KEEP does not turn a sent record back into a held one: the state stays sent, and only the
  // posted bit goes.
  EXPECT_EQ(Flags(0), kExt | OUTBOX_SENT);  // sent, both sent bits cleared
  // Without sent bits, a sent record that is stored again still asks.
  boxes.Answer({IDOK});
  EXPECT_EQ(SaveAgain(view, SAVE_SEND_LATER), 1);
  EXPECT_EQ(Flags(0), kExt | OUTBOX_QUEUED);
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text, question);

  // With the posted bit cleared and the state queued, the article part counts as needed again, so
  // an ordinary pass posts it a second time.
  host.tasks.clear();
  view.GetOutBox()->SendQueued();
  EXPECT_EQ(host.tasks, std::vector<std::string>{"post 0"});
}

TEST_F(OutBoxSaveTest, AnOlderSentRecordAsksAndBecomesExtended) {
  MsgView& view = Compose(true, false, SAVE_KEEP, "Old mail");
  // As an older version left it: sent, no bit 2, reserved bytes used.
  std::vector<std::uint8_t> idx = ReadWholeFile(dir.File("outbox.idx"));
  // Without the extended bit the mail copy bit has no meaning, so the record is read as a plain
  // sent e-mail. That is why the question speaks of an email message, and why the bit is gone
  // after the store.
  idx[4] = kOutBoxEmail | OUTBOX_SENT | kOutBoxMailCopy;
  idx[5] = 9;
  idx[15] = 9;
  WriteWholeFile(dir.File("outbox.idx"), idx);
  boxes.Answer({IDOK});
  EXPECT_EQ(SaveAgain(view, SAVE_SEND_LATER), 1);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "This email message has already been sent.\r\n\r\nSend it again?");
  // The upgrade also zeroes the reserved bytes; 5 and 15 are the first and last of them.
  idx = ReadWholeFile(dir.File("outbox.idx"));
  EXPECT_EQ(idx[4], kExt | kOutBoxEmail | OUTBOX_QUEUED);
  EXPECT_EQ(idx[5], 0);
  EXPECT_EQ(idx[15], 0);
}

// An article with a mail copy, one part of two sent: Yes resends just the
// other part, No both, Cancel neither.
TEST_F(OutBoxSaveTest, ResendingOnePartOfTwo) {
  struct Case {
    bool postFirst;
    int answer;
    int stored;
    std::uint8_t flags;
    std::vector<std::string> tasks;
  } cases[] = {
      {true, IDYES, 1, kExt | kOutBoxMailCopy | kOutBoxPosted | OUTBOX_QUEUED, {"mail 0"}},
      {true, IDNO, 1, kExt | kOutBoxMailCopy | OUTBOX_QUEUED, {"mail 0", "post 0"}},
      {false, IDYES, 1, kExt | kOutBoxMailCopy | kOutBoxMailSent | OUTBOX_QUEUED, {"post 0"}},
      {true, IDCANCEL, 0, kExt | kOutBoxMailCopy | kOutBoxPosted | OUTBOX_QUEUED, {"mail 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    MsgView& view = Compose(false, true, SAVE_SEND_NOW, "Both");
    ASSERT_EQ(Flags(view.GetIndex()), kExt | kOutBoxMailCopy | OUTBOX_QUEUED);
    // The second argument tells the mail part from the article part. With postFirst true the
    // article succeeds and the mail fails, giving 4 + 32 + 64 + 8 + 1: extended, mail copy,
    // posted, failed, queued. With false the parts change places.
    view.RecordSendResult(SEND_OK, !c.postFirst);
    view.RecordSendResult(SEND_FAILED, c.postFirst);
    const std::size_t asked = boxes.Boxes().size();
    boxes.Answer({c.answer});
    host.tasks.clear();
    // The stored fields are read back and passed in again, so that just the body changes.
    MsgFields fields;
    std::ostringstream body;
    Box().ReadMessage(view.GetIndex(), fields, body, MSGMODE_BODY);
    EXPECT_EQ(view.SaveMessage(false, true, SAVE_SEND_LATER, true, fields, *Body("again\r\n")),
              c.stored);
    ASSERT_EQ(boxes.Boxes().size(), asked + 1);
    EXPECT_EQ(boxes.Boxes().back().text,
              c.postFirst ? "The article has already been sent.\r\n\r\nResend just the email "
                            "message?\r\n(Answer NO to send both again.)"
                          : "The email message has already been sent.\r\n\r\nResend just the "
                            "article?\r\n(Answer NO to send both again.)");
    EXPECT_EQ(boxes.Boxes().back().flags & MB_TYPEMASK, MB_YESNOCANCEL);
    // A failed part leaves bit 3 until the next store.
    const std::uint8_t failed = c.stored ? 0 : kOutBoxFailed;
    EXPECT_EQ(Flags(view.GetIndex()), c.flags | failed);
    Box().SendQueued();
    EXPECT_EQ(host.tasks, c.tasks);
    // Finish it so that the next case starts alone.
    for (const std::string& t : host.tasks) view.RecordSendResult(SEND_OK, t[0] == 'm');
    Box().Purge(SetN(static_cast<std::uint32_t>(view.GetIndex()), true));
  }
}

using OutBoxSendTest = OutBoxTest;

// An article with a mail copy through every state: queued, both parts
// sending, posted, mail failed, queued again for the mail alone, sent.
TEST_F(OutBoxSendTest, ArticleWithMailCopyThroughItsStates) {
  MsgView& view = Compose(false, true, SAVE_SEND_LATER, "Copy");
  // 37 is 32 + 4 + 1: mail copy, extended and queued.
  EXPECT_EQ(Flags(0), 37);
  EXPECT_TRUE(host.tasks.empty());
  Box().SendQueued();
  EXPECT_EQ(host.checks, (std::vector<std::string>{"mail", "news"}));
  EXPECT_EQ(host.tasks, (std::vector<std::string>{"mail 0", "post 0"}));
  EXPECT_EQ(Box().GetItem(0).state, OUTBOX_SENDING);
  EXPECT_EQ(Records()[0].State(), OUTBOX_QUEUED);  // never stored as sending

  view.RecordSendResult(SEND_OK, false);
  EXPECT_EQ(Flags(0), 37 | kOutBoxPosted);
  // One finished part does not end the sending: the displayed state stays at sending until the
  // mail part has reported as well.
  EXPECT_EQ(Box().GetItem(0).state, OUTBOX_SENDING);  // the mail part is on the way
  view.RecordSendResult(SEND_FAILED, true);
  EXPECT_EQ(Flags(0), 37 | kOutBoxPosted | kOutBoxFailed);
  EXPECT_EQ(Box().GetItem(0).state, OUTBOX_QUEUED);
  EXPECT_EQ(Box().GetItem(0).failed, 1);

  // The posted bit takes the article out of the second pass. Only the mail part is left, so the
  // news server settings are not even checked.
  host.tasks.clear();
  host.checks.clear();
  Box().SendQueued();
  EXPECT_EQ(host.checks, std::vector<std::string>{"mail"});
  EXPECT_EQ(host.tasks, std::vector<std::string>{"mail 0"});
  view.RecordSendResult(SEND_OK, true);
  // Both sent bits are set now, so the state moves from queued to sent, and the success has
  // cleared the failed bit.
  EXPECT_EQ(Flags(0), kExt | kOutBoxMailCopy | kOutBoxPosted | kOutBoxMailSent | OUTBOX_SENT);
  EXPECT_EQ(Box().GetItem(0).failed, 0);
  host.tasks.clear();
  Box().SendQueued();
  EXPECT_TRUE(host.tasks.empty());
}

TEST_F(OutBoxSendTest, AbandonedPartChangesNothingButTheDisplay) {
  MsgView& view = Compose(true, false, SAVE_SEND_NOW, "Mail");
  // The whole index is compared byte for byte: an abandoned part must set neither the failed bit
  // nor a sent bit, so the message stays queued for a later pass.
  const std::vector<std::uint8_t> before = ReadWholeFile(dir.File("outbox.idx"));
  outbox->notices.clear();
  view.RecordSendResult(SEND_ABANDONED, true);
  EXPECT_EQ(ReadWholeFile(dir.File("outbox.idx")), before);
  EXPECT_FALSE(Box().IsSending(0));
  ASSERT_EQ(outbox->notices.size(), 1u);
  EXPECT_EQ(outbox->notices[0].hint, HINT_ITEM_CHANGED);
}

TEST_F(OutBoxSendTest, RefusedServerSettingsStartNothing) {
  Compose(false, false, SAVE_SEND_LATER, "News");
  Compose(true, false, SAVE_SEND_LATER, "Mail");
  host.newsServerSet = false;
  // The checks follow the order of the messages and end at the first refusal, so the mail settings
  // are not asked about here.
  Box().SendQueued();
  EXPECT_EQ(host.checks, (std::vector<std::string>{"news"}));
  EXPECT_TRUE(host.tasks.empty());
  host.newsServerSet = true;
  host.mailServerSet = false;
  host.checks.clear();
  Box().SendQueued();
  // News passes and mail is refused, yet the article is not started either: the checks for the
  // whole pass come before its first task.
  EXPECT_EQ(host.checks, (std::vector<std::string>{"news", "mail"}));
  EXPECT_TRUE(host.tasks.empty());
}

TEST_F(OutBoxSendTest, PassSkipsHeldSentOpenAndSendingMessages) {
  Compose(false, false, SAVE_KEEP, "Held");
  MsgView& open = Compose(false, false, SAVE_SEND_LATER, "Open");
  Compose(false, false, SAVE_SEND_NOW, "Sending");
  Compose(true, false, SAVE_SEND_LATER, "Queued");
  // The open message is queued on disk like the last one; only its key in the host's set keeps the
  // pass away from it. Row 2 is queued on disk too, but its post is already on the way. That
  // leaves row 3.
  host.openKeys.insert(open.GetKey());
  host.tasks.clear();
  Box().SendQueued();
  EXPECT_EQ(host.tasks, std::vector<std::string>{"mail 3"});
}

// A part whose task is on the way is never started a second time, whatever
// starts it.
TEST_F(OutBoxSendTest, APartBeingSentIsNotStartedAgain) {
  MsgView& view = Compose(false, true, SAVE_SEND_NOW, "Once");
  ASSERT_EQ(host.tasks, (std::vector<std::string>{"mail 0", "post 0"}));
  Box().SendQueued();
  OutBoxRec rec;
  ASSERT_TRUE(Box().ReadRecord(0, rec));
  // The record still says that both parts are needed, so only the knowledge of running tasks can
  // hold back a second start. The three attempts go through a pass, a direct start and a send-now
  // store.
  Box().StartSending(0, rec);
  ASSERT_EQ(SaveAgain(view, SAVE_SEND_NOW, true), 1);
  EXPECT_EQ(host.tasks, (std::vector<std::string>{"mail 0", "post 0"}));
  // Once the post is done, only the post may start again.
  view.RecordSendResult(SEND_FAILED, false);
  // The same record copy is used again. The failed post is no longer on the way and may start,
  // while the mail part, which has not reported, is still held back.
  Box().StartSending(0, rec);
  EXPECT_EQ(host.tasks, (std::vector<std::string>{"mail 0", "post 0", "post 0"}));
}

// A task that could not be queued never reports: the message must not show
// as being sent for the rest of the run, and a later pass starts it.
TEST_F(OutBoxSendTest, AMessageWhoseTaskWasNotQueuedIsNotLeftSending) {
  // The host logs a task before it answers, so a refused one shows up in the task list too.
  host.answers = {ScriptedOutBoxHost::kRefuse};
  Compose(true, false, SAVE_SEND_NOW, "Refused");
  EXPECT_FALSE(Box().IsSending(0));
  EXPECT_EQ(Box().GetItem(0).state, OUTBOX_QUEUED);

  // The answers are used in order: mail 0 is queued on its second try, mail 1 is queued, and post
  // 1 throws. The exception leaves the pass, but the two parts queued before it must stay marked
  // as being sent, since their tasks will report.
  host.answers = {ScriptedOutBoxHost::kQueue, ScriptedOutBoxHost::kQueue,
                  ScriptedOutBoxHost::kThrow};
  Compose(false, true, SAVE_SEND_LATER, "Throws");
  EXPECT_THROW(Box().SendQueued(), std::runtime_error);
  EXPECT_EQ(host.tasks, (std::vector<std::string>{"mail 0", "mail 0", "mail 1", "post 1"}));
  EXPECT_TRUE(Box().IsSending(0));  // its mail part was queued
  EXPECT_TRUE(Box().IsSending(1));  // and so was this one's
  // When the only part that was queued has reported, the row must be free. A mark left by the post
  // that threw would block the message for good.
  Box().RecordSendResult(1, SEND_OK, true);
  EXPECT_FALSE(Box().IsSending(1));  // the post never started
  host.tasks.clear();
  Box().SendQueued();
  EXPECT_EQ(host.tasks, std::vector<std::string>{"post 1"});
}

TEST_F(OutBoxSendTest, WithoutSavingSentMessagesTheLastPartRemovesTheMessage) {
  ParamTable::SetInt(kParamMessageSaveSentMessages, 0);
  Compose(false, false, SAVE_KEEP, "A");
  MsgView& b = Compose(false, true, SAVE_SEND_NOW, "B");
  Compose(false, false, SAVE_KEEP, "C");
  // This view has no key and knows its message only by row 1, unlike the composition view.
  MsgView task(docMgr, 0, 1);  // the mail task's view of B
  b.RecordSendResult(SEND_OK, false);
  EXPECT_EQ(Box().GetCount(), 3);  // the mail part is still owed
  outbox->notices.clear();
  task.RecordSendResult(SEND_OK, true);
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"A", "C"}));
  ASSERT_EQ(outbox->notices.size(), 1u);
  // Row 0 stays, row 1 is gone, marked by -1, and row 2 moves up to 1. The views apply this to
  // their own index, so the task's view ends at -1 and C's window at 1.
  EXPECT_EQ(outbox->notices[0].changes, (std::vector<std::int32_t>{0, -1, 1}));
  EXPECT_EQ(task.GetIndex(), -1);
  EXPECT_EQ(windows[2]->GetIndex(), 1);
  EXPECT_EQ(Records().size(), 2u);
}

// The purge keeps a message that is open in a composition window, so what
// the task reported must be on the disk first: else the message would stay
// queued and go out again.
TEST_F(OutBoxSendTest, ASentMessageKeptOpenIsRecordedAsSent) {
  ParamTable::SetInt(kParamMessageSaveSentMessages, 0);
  MsgView& view = Compose(true, false, SAVE_SEND_NOW, "Open");
  host.openKeys.insert(view.GetKey());
  // The key in openKeys stops the removal that would otherwise follow the last part, so the record
  // survives and must show both the sent state and the mail sent bit.
  view.RecordSendResult(SEND_OK, true);
  ASSERT_EQ(Box().GetCount(), 1);
  EXPECT_EQ(Flags(0), kExt | kOutBoxEmail | kOutBoxMailSent | OUTBOX_SENT);
  host.tasks.clear();
  host.openKeys.clear();
  Box().SendQueued();
  EXPECT_TRUE(host.tasks.empty());
}

TEST_F(OutBoxSendTest, ResultsForAnOlderRecordMakeItExtended) {
  MsgView& view = Compose(false, false, SAVE_SEND_NOW, "Old");
  std::vector<std::uint8_t> idx = ReadWholeFile(dir.File("outbox.idx"));
  // Taken at face value, the mail copy bit would leave a mail part to account for. The upgrade
  // drops both stray bits, so the post alone completes the message.
  idx[4] = OUTBOX_QUEUED | kOutBoxMailCopy | kOutBoxMailSent;  // bits 5-7 mean nothing here
  idx[12] = 5;
  WriteWholeFile(dir.File("outbox.idx"), idx);
  view.RecordSendResult(SEND_OK, false);
  idx = ReadWholeFile(dir.File("outbox.idx"));
  EXPECT_EQ(idx[4], kExt | kOutBoxPosted | OUTBOX_SENT);
  EXPECT_EQ(idx[12], 0);
}

using OutBoxPurgeTest = OutBoxTest;

TEST_F(OutBoxPurgeTest, DeletingASelectionKeepsMessagesBeingSentOrOpen) {
  Compose(false, false, SAVE_KEEP, "A");
  Compose(true, false, SAVE_SEND_NOW, "Sending");
  MsgView& open = Compose(false, false, SAVE_KEEP, "Open");
  Compose(false, false, SAVE_KEEP, "D");
  Compose(false, false, SAVE_SEND_NOW, "Sending too");
  host.openKeys.insert(open.GetKey());
  SetN set;
  for (std::uint32_t m : {0u, 1u, 2u, 3u}) set.Add(m);
  outbox->notices.clear();
  EXPECT_TRUE(Box().Purge(set));
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"Sending", "Open", "Sending too"}));
  // Of the selected rows 0-3 only A and D go. Row 1 is being sent and row 2 is open, so they move
  // to 0 and 1, and the unselected row 4 becomes 2.
  EXPECT_EQ(outbox->notices.back().changes, (std::vector<std::int32_t>{-1, 0, 1, -1, 2}));
  // The in-progress sets follow the renumbering.
  EXPECT_TRUE(Box().IsSending(0));
  EXPECT_FALSE(Box().IsSending(1));
  EXPECT_TRUE(Box().IsSending(2));
  // The result is given for the new row 2, the former row 4. If the sets still held the old
  // numbers, it would clear nothing.
  Box().RecordSendResult(2, SEND_OK, false);
  EXPECT_FALSE(Box().IsSending(2));
  // Nothing removable: no notice, files untouched.
  outbox->notices.clear();
  EXPECT_FALSE(Box().Purge(SetN(0u, true)));
  EXPECT_TRUE(outbox->notices.empty());
}

TEST_F(OutBoxPurgeTest, PurgedTextsAreFreedAndTheRestStayWhole) {
  std::string big(5000, 'x');
  big += "\r\n";
  Compose(false, false, SAVE_KEEP, "Big", big);
  Compose(false, false, SAVE_KEEP, "Small");
  const std::string small = StoredText(1);
  const OutBoxStoreStats before = Box().GetStoreStats();
  EXPECT_TRUE(Box().Purge(SetN(0u, true)));
  const OutBoxStoreStats after = Box().GetStoreStats();
  EXPECT_LT(after.usedBytes, before.usedBytes);
  // The remaining message must read the same from its new row: freeing blocks may not touch those
  // of another text.
  EXPECT_EQ(StoredText(0), small);
  // The freed space is used again.
  Compose(false, false, SAVE_KEEP, "Big again", big);
  // A text of the same size fits into the freed blocks, so the data file must not have grown past
  // its size before the purge.
  EXPECT_EQ(Box().GetStoreStats().fileSize, before.fileSize);
  EXPECT_FALSE(FileExists(dir.File("outidx.tmp")));
}

TEST_F(OutBoxPurgeTest, AnEmptiedOutboxLeavesNoFiles) {
  ParamTable::SetInt(kParamMessageSaveSentMessages, 0);
  MsgView& view = Compose(true, false, SAVE_SEND_NOW, "Only");
  view.RecordSendResult(SEND_OK, true);
  EXPECT_EQ(Box().GetCount(), 0);
  // The empty index stays on the disk while the document is open; the files go when the last view
  // lets it close.
  EXPECT_TRUE(FileExists(dir.File("outbox.idx")));
  CloseAll();
  EXPECT_FALSE(docMgr.IsOpen(DocId::ForOutBox()));
  EXPECT_FALSE(FileExists(dir.File("outbox.idx")));
  EXPECT_FALSE(FileExists(dir.File("outbox.dat")));
  // A non-empty one stays.
  outbox = std::make_unique<RecordingView>(docMgr, DocId::ForOutBox());
  Compose(false, false, SAVE_KEEP, "Kept");
  CloseAll();
  EXPECT_TRUE(FileExists(dir.File("outbox.idx")));
  EXPECT_TRUE(FileExists(dir.File("outbox.dat")));
}

// A meter that counts AddDone calls and reports a cancel once cancelAfter of them have come in.
// The default of 1 << 30 is far beyond what these tests reach, and 1 cancels after the first call.
class CountingMeter : public ProgressMeter {
 public:
  void BeginPhase(int) override {}
  void SetProgress(std::int64_t, std::int64_t) override {}
  void AddDone(std::int64_t amount) override {
    done += amount;
    ++calls;
  }
  bool Cancelled() const override { return calls >= cancelAfter; }
  std::int64_t done = 0;
  int calls = 0;
  int cancelAfter = 1 << 30;
};

using OutBoxCompactTest = OutBoxTest;

TEST_F(OutBoxCompactTest, CompactionKeepsEveryMessageInLessSpace) {
  for (int k = 0; k < 6; ++k) {
    // Odd numbers become e-mails, even ones articles, and each body has its own letter and length,
    // so a text that ended up under the wrong record would be noticed.
    Compose(k % 2, false, SAVE_KEEP, "M" + std::to_string(k), std::string(3000 + k, 'a' + k) + "\r\n");
  }
  SetN gone;
  for (std::uint32_t m : {0u, 2u, 4u}) gone.Add(m);
  Box().Purge(gone);
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < 3; ++i) texts.push_back(StoredText(i));
  const std::vector<std::uint8_t> flagsBefore = [&] {
    std::vector<std::uint8_t> f;
    for (const OutBoxRec& r : Records()) f.push_back(r.flags);
    return f;
  }();
  const OutBoxStoreStats before = Box().GetStoreStats();
  windows.clear();  // no composition window holds a key
  outbox->notices.clear();
  CountingMeter meter;
  ASSERT_TRUE(Box().Compact(&meter));
  // One call for each message that is left: M1, M3 and M5.
  EXPECT_EQ(meter.calls, 3);
  EXPECT_GT(meter.done, 0);
  EXPECT_LT(Box().GetStoreStats().fileSize, before.fileSize);
  // Compaction keeps the rows in their order, so views have nothing to update and no notice is
  // sent.
  EXPECT_TRUE(outbox->notices.empty());
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(StoredText(i), texts[static_cast<std::size_t>(i)]);
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(Records()[k].flags, flagsBefore[k]);
  for (const char* temp : {"outidx.tmp", "outdat.tmp", "outbox.cmp"}) {
    EXPECT_FALSE(FileExists(dir.File(temp))) << temp;
  }
  // And the compacted files take new messages.
  Compose(false, false, SAVE_KEEP, "After");
  // Closing and reopening makes the list come from the files, which shows that the compacted pair
  // is complete on the disk.
  CloseAll();
  outbox = std::make_unique<RecordingView>(docMgr, DocId::ForOutBox());
  EXPECT_EQ(Subjects(), (std::vector<std::string>{"M1", "M3", "M5", "After"}));
  EXPECT_EQ(StoredText(1), texts[1]);
}

TEST_F(OutBoxCompactTest, CancelledOrHeldOpenLeavesBothFiles) {
  for (int k = 0; k < 3; ++k) Compose(false, false, SAVE_KEEP, "M" + std::to_string(k));
  Box().Purge(SetN(1u, true));
  const std::vector<std::uint8_t> idx = ReadWholeFile(dir.File("outbox.idx"));
  const std::vector<std::uint8_t> dat = ReadWholeFile(dir.File("outbox.dat"));
  // Row 1 was purged, but the third window still has M2's key, and a message open in a window is
  // reason enough to refuse the compaction.
  host.openKeys.insert(windows[2]->GetKey());
  EXPECT_FALSE(Box().Compact(nullptr));
  host.openKeys.clear();
  CountingMeter meter;
  // Two messages are left, so the cancel arrives after the first is copied. The work so far lies
  // in temporary files, which must be removed while the real pair stays byte for byte the same.
  meter.cancelAfter = 1;
  EXPECT_FALSE(Box().Compact(&meter));
  EXPECT_EQ(ReadWholeFile(dir.File("outbox.idx")), idx);
  EXPECT_EQ(ReadWholeFile(dir.File("outbox.dat")), dat);
  EXPECT_FALSE(FileExists(dir.File("outdat.tmp")));
  EXPECT_FALSE(FileExists(dir.File("outidx.tmp")));
}

using OutBoxFindTest = OutBoxTest;

TEST_F(OutBoxFindTest, FindsBySubjectOrDestinationAndOpensMessages) {
  Compose(false, false, SAVE_KEEP, "Weekly notes");
  Compose(true, false, SAVE_KEEP, "Lunch");
  Compose(false, false, SAVE_KEEP, "weekly again");
  // The search ignores case and includes the start row: from 0 it finds row 0, from 1 it goes on
  // to row 2.
  EXPECT_EQ(Box().FindNext("WEEKLY", 0), 0);
  EXPECT_EQ(Box().FindNext("weekly", 1), 2);
  EXPECT_EQ(Box().FindNext("ann@EXAMPLE", 0), 1);  // an e-mail's To
  EXPECT_EQ(Box().FindNext("alt.test", 1), 2);     // an article's Newsgroups
  EXPECT_EQ(Box().FindNext("nowhere", 0), -1);
  // Lunch is in row 1, and a search from row 2 does not wrap round to it.
  EXPECT_EQ(Box().FindNext("Lunch", 2), -1);

  Box().OpenMessage(1);
  // Row 7 does not exist and is ignored, so the host is asked to open one message only.
  Box().OpenMessage(7);
  ASSERT_EQ(host.opened.size(), 1u);
  EXPECT_EQ(host.opened[0].key, windows[1]->GetKey());
  EXPECT_EQ(host.opened[0].index, 1);
  EXPECT_TRUE(host.opened[0].isMail);
  EXPECT_EQ(host.opened[0].subject, "Lunch");
  EXPECT_EQ(host.opened[0].text, "Body text\r\n");

  // A row past the end gives an empty item instead of an error, so a list may ask for a row that
  // has just gone.
  const OutBoxItem none = Box().GetItem(3);
  EXPECT_EQ(none.subject, "");
  EXPECT_EQ(none.time, 0u);
  EXPECT_EQ(none.state, 0);
}

TEST_F(OutBoxFindTest, TheWriterGetsItsRecordTextAndTime) {
  Compose(false, false, SAVE_KEEP, "Part");
  outbox->notices.clear();
  Box().SetRecordTime(0, 900000000);
  EXPECT_EQ(Records()[0].time, 900000000u);
  ASSERT_EQ(outbox->notices.size(), 1u);
  EXPECT_EQ(outbox->notices[0].hint, HINT_ITEM_CHANGED);
  std::unique_ptr<OutBoxText> text = Box().OpenText(0);
  ASSERT_TRUE(text);
  // The text is handed out whole, headers and body, so its length equals that of the stored text.
  EXPECT_EQ(text->Length(), static_cast<std::int32_t>(StoredText(0).size()));
  // Row 1 is past the end and gives a null pointer, which a caller has to test before using the
  // text; ReadRecord reports a bad row by returning false.
  EXPECT_FALSE(Box().OpenText(1));
  OutBoxRec rec;
  EXPECT_FALSE(Box().ReadRecord(-1, rec));
}

}  // namespace
