// The composition window inside an MDI area of its own, over a real outbox
// in a temporary directory and a scripted task manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "database/articles/ArticleList.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "dialogs/support/ScriptedChooser.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "messages/OutgoingWriter.h"
#include "messages/support/OutBoxFixture.h"
#include "messages/windows/MsgEdit.h"
#include "messages/windows/MsgWin.h"
#include "messages/windows/MsgWinClient.h"
#include "platform/qt/AnsiText.h"

namespace {

// The real windows behind the outbox's questions about them.
class WindowHost : public ScriptedOutBoxHost {
 public:
  // The answer comes from the live windows, not from the script, so what the outbox is told about
  // a key matches what is on the screen.
  bool IsMsgWinOpen(std::uint32_t key) override { return MsgWin::IsOpen(key); }
  void OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail, std::unique_ptr<MsgFields> fields,
                      std::unique_ptr<TextBuf> text) override {
    // Ownership of the fields and the text moves on to the window code; both pointers are null
    // here after the call.
    MsgWin::OpenOrActivate(key, index, isMail, std::move(fields), std::move(text));
  }
};

// Joins two halves: OutBoxTest supplies the outbox, the document manager and the scripted answers,
// and this class supplies an MDI area and a host that opens real windows in it. A test opens a
// window, works its controls, then reads the outbox back to see what was stored.
class ComposeWindowTest : public OutBoxTest {
 protected:
  void SetUp() override {
    OutBoxTest::SetUp();
    // The posting profile of a message is looked up in the group database.
    docMgr.Register(std::make_unique<CabinetIndexEntry>());
    // The registrations need the document manager as the base SetUp leaves it, so they come after
    // that call and before a window can ask for a profile.
    docMgr.Register(std::make_unique<GroupFileIndexEntry>());
    docMgr.Register(std::make_unique<ArticleListIndexEntry>());
    // From here the outbox talks to windows_, so its checks and tasks lists are the ones that
    // record a send.
    InstallOutBoxHost(&windows_);
    area.resize(900, 700);
    area.show();
    MsgWin::SetMdiArea(&area);
  }
  void TearDown() override {
    // subWindowList returns its list by value, so deleting the windows does not disturb the loop.
    // Deleting skips the close event, so a window left with changed text asks no question here.
    for (QMdiSubWindow* sub : area.subWindowList()) delete sub;
    // The area is a member of the fixture and dies with it; the window class must not keep a
    // pointer to it into the next test.
    MsgWin::SetMdiArea(nullptr);
    // The base class's own host goes back in before its TearDown, because windows_ belongs to this
    // class and is destroyed before the base members.
    InstallOutBoxHost(&host);
    OutBoxTest::TearDown();
  }

  MsgWin* Open(bool isMail, MsgFields fields, const std::string& body = "Text\r\n") {
    // The fields are copied to the heap because the window takes ownership of them. The returned
    // pointer is only borrowed: after a click that closes the window, such as a Save that
    // succeeds, it must not be used again.
    return MsgWin::OpenNew(isMail ? 1 : 0, std::make_unique<MsgFields>(fields), Body(body));
  }
  static QPushButton* Button(MsgWin* win, int id) { return win->Client().ItemAs<QPushButton>(id); }
  static QLineEdit* Edit(MsgWin* win, int id) { return win->Client().ItemAs<QLineEdit>(id); }
  void Click(MsgWin* win, int id) {
    // A real press and release is sent, so a disabled button does nothing, just as for a user. The
    // events posted by the click are then run before the caller checks the outcome.
    QTest::mouseClick(Button(win, id), Qt::LeftButton);
    QApplication::processEvents();
  }
  MsgFields StoredFields(std::int32_t i) {
    MsgFields f;
    std::ostringstream body;
    // Reads the message back from the outbox, so a test sees what was stored and not what the
    // window held. The body has to go somewhere, so it lands in a local stream and is dropped.
    Box().ReadMessage(i, f, body, 0);
    return f;
  }
  static std::string Value(const MsgFields& f, std::uint16_t row) {
    // Get leaves the string alone when the row is missing, so the marker survives and a field that
    // was never stored can be told from one stored without text.
    std::string v = "<absent>";
    f.Get(row, v);
    return v;
  }

  WindowHost windows_;
  QMdiArea area;
};

// Follows the buttons and the title while fields change. Sending needs a newsgroup, saving does
// not, and the same window goes through both conditions before it is saved.
TEST_F(ComposeWindowTest, ArticleWithoutGroupsCanOnlyBeSavedHeld) {
  MsgWin* win = Open(false, MsgFields());
  ASSERT_TRUE(win);
  EXPECT_EQ(win->SubWindow()->windowTitle(), "No Subject");
  EXPECT_TRUE(win->SubWindow()->isMaximized());
  EXPECT_FALSE(Button(win, kComposeSendNow)->isEnabled());
  EXPECT_FALSE(Button(win, kComposeSendLater)->isEnabled());
  EXPECT_TRUE(Button(win, kComposeSave)->isEnabled());
  // The window's own focusWidget is asked rather than the application's, so the check does not
  // depend on the window being active on the desktop.
  EXPECT_EQ(win->Client().Window()->focusWidget(), Edit(win, kComposeNewsgroups));

  QTest::keyClicks(Edit(win, kComposeNewsgroups), "alt.test");
  EXPECT_TRUE(Button(win, kComposeSendNow)->isEnabled());
  // Clearing takes the send buttons away again, which shows that they follow the text at each
  // change and not just the first entry. It also leaves the article without a group for the Save
  // below.
  Edit(win, kComposeNewsgroups)->clear();
  EXPECT_FALSE(Button(win, kComposeSendLater)->isEnabled());
  QTest::keyClicks(Edit(win, kComposeSubject), "Held one");
  EXPECT_EQ(win->SubWindow()->windowTitle(), "Held one");

  Click(win, kComposeSave);
  EXPECT_TRUE(area.subWindowList().isEmpty());
  ASSERT_EQ(Box().GetCount(), 1);
  EXPECT_EQ(Box().GetItem(0).state, OUTBOX_HELD);
  EXPECT_EQ(Value(StoredFields(0), kFieldSubject), "Held one");
  EXPECT_EQ(Value(StoredFields(0), kFieldReplyTo), "<absent>");  // left at its default
  EXPECT_EQ(Value(StoredFields(0), kFieldXSignature), "<absent>");
  EXPECT_TRUE(host.tasks.empty());
}

TEST_F(ComposeWindowTest, SendLaterQueuesAndSendNowStartsTheTasks) {
  MsgWin* win = Open(true, Email("Later"));
  // The e-mail comes with its address and subject filled in, so the focus starts in the text,
  // unlike the empty article, which starts in its newsgroups field.
  EXPECT_EQ(win->Client().Window()->focusWidget(), win->Client().Editor());
  Click(win, kComposeSendLater);
  ASSERT_EQ(Box().GetCount(), 1);
  EXPECT_EQ(Box().GetItem(0).state, OUTBOX_QUEUED);
  // Send Later only stores the message as queued; no task is started for it.
  EXPECT_TRUE(windows_.tasks.empty());

  MsgFields article = Article("Now");
  article.Set(kFieldXCcAuthorTo, "author@example.com");
  win = Open(false, article);
  QTest::keyClicks(win->Client().ItemAs<QComboBox>(kComposeEmailTo)->lineEdit(), "author@example.com");
  Click(win, kComposeSendNow);
  ASSERT_EQ(Box().GetCount(), 2);
  // Both servers are asked about because the article also has an e-mail address. Send Later added
  // nothing to this list, so the two entries come from the one Send Now click.
  EXPECT_EQ(windows_.checks, (std::vector<std::string>{"news", "mail"}));
  // The number is the index in the outbox. The article is item 1; the e-mail queued before it
  // stays at item 0 and gets no task from this click.
  EXPECT_EQ(windows_.tasks, (std::vector<std::string>{"mail 1", "post 1"}));
  // The mask looks at the one bit, so other flags of the message do not matter.
  EXPECT_EQ(Flags(1) & kOutBoxMailCopy, kOutBoxMailCopy);
  EXPECT_EQ(Value(StoredFields(1), kFieldTo), "author@example.com");
}

// An e-mail copy needs an address: blanks in the article's To or Cc ask for
// no mail server and mark no copy to send.
TEST_F(ComposeWindowTest, BlankCopyAddressesSendNoMail) {
  MsgWin* win = Open(false, Article("Posted only"));
  QTest::keyClicks(win->Client().ItemAs<QComboBox>(kComposeEmailTo)->lineEdit(), "   ");
  Click(win, kComposeAllFields);
  win->Client().ItemAs<QListWidget>(kComposeFieldList)->setCurrentRow(0);  // Cc
  QApplication::processEvents();
  // The value box edits the field chosen in the list, so the row has to be selected, and its
  // events run, before typing.
  QTest::keyClicks(Edit(win, kComposeValue), "  ");
  Click(win, kComposeSendNow);
  ASSERT_EQ(Box().GetCount(), 1);
  EXPECT_EQ(windows_.checks, (std::vector<std::string>{"news"}));
  EXPECT_EQ(windows_.tasks, (std::vector<std::string>{"post 0"}));
  EXPECT_EQ(Flags(0) & kOutBoxMailCopy, 0);
}

TEST_F(ComposeWindowTest, RefusedServerSettingsStoreNothing) {
  // Makes the host refuse the news server check. The check comes before storing, so the outbox
  // stays empty and the window stays open with the article still in it.
  windows_.newsServerSet = false;
  MsgWin* win = Open(false, Article("No server"));
  Click(win, kComposeSendNow);
  EXPECT_EQ(Box().GetCount(), 0);
  EXPECT_EQ(area.subWindowList().size(), 1);
}

// A stored message opened while a part of it is being sent must not be
// stored, and so sent, a second time.
TEST_F(ComposeWindowTest, StoringIsRefusedWhileTheMessageIsBeingSent) {
  MsgWin* win = Open(true, Email("Going"));
  Click(win, kComposeSendNow);
  // The scripted host records the task but never finishes it, so the message stays in the sending
  // state until the test reports a result itself.
  ASSERT_TRUE(Box().IsSending(0));
  Box().OpenMessage(0);
  ASSERT_EQ(area.subWindowList().size(), 1);
  // Sending closed the first window, so its pointer is stale and the reopened one is fetched from
  // the area.
  win = static_cast<MsgWin*>(area.subWindowList()[0]->widget());
  EXPECT_TRUE(MsgWin::IsOpen(win->Client().Key()));
  for (int id : {kComposeSendNow, kComposeSendLater, kComposeSave})
    EXPECT_FALSE(Button(win, id)->isEnabled()) << id;
  // Calls the command directly, past the disabled button, to show that the command itself refuses
  // too. The count stays at the one task of the first send.
  win->Client().Command(kComposeSendNow);
  EXPECT_EQ(windows_.tasks.size(), 1u);

  // Reporting the result ends the sending, and the window that is already open must give its
  // buttons back without being reopened.
  Box().RecordSendResult(0, SEND_FAILED, true);
  for (int id : {kComposeSendNow, kComposeSendLater, kComposeSave})
    EXPECT_TRUE(Button(win, id)->isEnabled()) << id;
  Box().OpenMessage(0);  // activates the same window
  EXPECT_EQ(area.subWindowList().size(), 1);
}

TEST_F(ComposeWindowTest, FieldValuesStayOneLine) {
  MsgWin* win = Open(true, Email("x"));
  // Line breaks get in by two routes, set by code here and pasted below. Stored as they are, they
  // would break one header field into several lines.
  Edit(win, kComposeSubject)->setText("two\r\nlines");
  QApplication::clipboard()->setText("a@example.com\nb@example.com");
  Edit(win, kComposeMailTo)->clear();
  Edit(win, kComposeMailTo)->setFocus();
  QTest::keyClick(Edit(win, kComposeMailTo), Qt::Key_V, Qt::ControlModifier);
  Click(win, kComposeSave);
  const MsgFields f = StoredFields(0);
  // Only the absence of CR and LF is required; what stands in their place is left open.
  EXPECT_EQ(Value(f, kFieldSubject).find_first_of("\r\n"), std::string::npos) << Value(f, kFieldSubject);
  EXPECT_EQ(Value(f, kFieldTo).find_first_of("\r\n"), std::string::npos) << Value(f, kFieldTo);
}

TEST_F(ComposeWindowTest, SignatureNoneAndFieldRowsAreStored) {
  MsgWin* win = Open(true, Email("Sig"));
  auto* sig = win->Client().ItemAs<QComboBox>(kComposeSignature);
  ASSERT_TRUE(sig);
  EXPECT_EQ(sig->currentText(), "[Default: blank]");
  sig->setCurrentIndex(sig->findText("[None]"));
  Click(win, kComposeAllFields);
  auto* list = win->Client().ItemAs<QListWidget>(kComposeFieldList);
  list->setCurrentRow(0);  // Cc
  QApplication::processEvents();
  QTest::keyClicks(Edit(win, kComposeValue), "cc@example.com");
  Click(win, kComposeSave);
  const MsgFields f = StoredFields(0);
  EXPECT_EQ(Value(f, kFieldXSignature), "");
  EXPECT_EQ(Value(f, kFieldCc), "cc@example.com");
  // The switch for showing more fields is kept as a setting, not just as a state of this window.
  EXPECT_EQ(ParamTable::GetInt(kParamMessageAllFields), 1);
}

TEST_F(ComposeWindowTest, InvalidAddressAsksBeforeSendLaterNotBeforeSave) {
  MsgWin* win = Open(true, Email("Bad", "not an address <"));
  // The scripted No refuses the bad address: nothing is stored and the window stays open, which
  // lets the same window be saved next.
  boxes.Answer({IDNO});
  Click(win, kComposeSendLater);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "Field \"To: not an address <\" is an invalid address.\r\n\r\nAccept the field?");
  EXPECT_EQ(Box().GetCount(), 0);
  Click(win, kComposeSave);
  EXPECT_EQ(Box().GetCount(), 1);
  // Still one box: a held message may keep an address that is not valid, so Save asked nothing.
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ComposeWindowTest, CancelAsksOnlyWhenChanged) {
  MsgWin* win = Open(true, Email("Quiet"));
  Click(win, kComposeCancel);
  EXPECT_TRUE(area.subWindowList().isEmpty());
  EXPECT_TRUE(boxes.Boxes().empty());

  win = Open(true, Email("Typed"));
  // The exclamation mark goes to the end of the subject, and the question quotes the subject as it
  // now reads, \"Typed!\", not as it was when opened.
  QTest::keyClicks(Edit(win, kComposeSubject), "!");
  boxes.Answer({IDNO});
  Click(win, kComposeCancel);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Discard new message \"Typed!\"?");
  EXPECT_EQ(area.subWindowList().size(), 1);
}

// The editor's pop-up menu comes from its menu description, and its
// commands reach the window the editor is in.
TEST_F(ComposeWindowTest, EditorPopupMenuRunsTheWindowsCommands) {
  MsgWin* win = Open(true, Email("Menu"));
  const int wrapBefore = ParamTable::GetInt(kParamMessageWordWrap);
  QStringList texts;
  QString title;
  // The timer is set before the click because the menu may run an event loop of its own. If no
  // menu appears, the lambda returns early and the checks on title and texts fail instead of a
  // null pointer being used.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    title = menu->title();
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) texts << action->text();
    for (QAction* action : menu->actions())
      if (action->text() == "W&ord Wrap") action->trigger();
    menu->close();
  });
  // The viewport is the widget that receives the mouse events of a scroll area, so the click goes
  // there and not to the editor itself.
  QTest::mouseClick(win->Client().Editor()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
  QApplication::processEvents();
  EXPECT_EQ(title, "&Edit");
  // An assertion, since front and back below need a list that is not empty. Separators were left
  // out of the count.
  ASSERT_EQ(texts.size(), 11) << texts.join("|").toStdString();
  EXPECT_EQ(texts.front(), "Cu&t");
  EXPECT_EQ(texts.back(), "Fi&xed Pitch Font");
  // The command is a toggle, so the expected value is derived from the one read before: 0 becomes
  // 1 and 1 becomes 0.
  EXPECT_EQ(ParamTable::GetInt(kParamMessageWordWrap), wrapBefore ? 0 : 1);
}

TEST_F(ComposeWindowTest, AttachmentFromTheFileDialog) {
  const std::string path = dir.File("picture.jpg");
  WriteWholeFile(path, {1, 2, 3});
  // Stands in for the file dialog and answers with the path; it has to exist before Browse is
  // clicked.
  ScriptedChooser chooser([&](FileDialogSession& s) { return s.Submit(path, 0); });
  MsgWin* win = Open(true, Email("Attached"));
  Click(win, kComposeBrowse);
  ASSERT_EQ(chooser.seen.size(), 1u);
  EXPECT_EQ(chooser.seen[0].title, "Attach Binary File");
  EXPECT_EQ(chooser.seen[0].helpId, 4419);
  EXPECT_EQ(ToAnsi(Edit(win, kComposeAttachment)->text()), path);
  Click(win, kComposeSave);
  // The message stores the path of the file, not its three bytes.
  EXPECT_EQ(Value(StoredFields(0), kFieldXAttachment), path);
  EXPECT_FALSE(ParamTable::GetString(kParamDirectoriesAttachments).empty());
}

}  // namespace

namespace {

// Draws both forms into the build folder for review by eye.
TEST_F(ComposeWindowTest, RendersBothForms) {
  // Turned on before the windows are made, so both pictures show the form with its further fields.
  ParamTable::SetInt(kParamMessageAllFields, 1);
  MsgFields article = Article("Re: Question");
  article.Set(kFieldXCcAuthorTo, "A Poster <poster@example.com>");
  for (bool isMail : {false, true}) {
    MsgWin* win = Open(isMail, isMail ? Email("Re: Question") : article,
                       "A Poster wrote:\r\n\r\n>Quoted line\r\n\r\nMy answer.\r\n");
    QApplication::processEvents();
    const QString name = isMail ? "compose-mail.png" : "compose-news.png";
    // The picture is not compared with anything; the test fails only when it cannot be written.
    EXPECT_TRUE(area.grab().save(name)) << name.toStdString();
    // Closed before the next turn of the loop, so the second picture shows the mail form alone.
    win->CloseNow();
    QApplication::processEvents();
  }
}

}  // namespace

namespace {

// The frame passes on what a flush wrote: every open window takes its text
// settings again, whatever window changed them.
TEST_F(ComposeWindowTest, ChangedQuotedColourRecoloursEveryOpenWindow) {
  MsgWin* first = Open(true, Email("One"), "plain\r\n> quoted\r\n");
  MsgWin* second = Open(false, Article("Two"), "plain\r\n> quoted\r\n");
  QApplication::processEvents();
  ParamTable::SetColor(kParamColorsArticleQuotedColor, MakeColor(200, 10, 20));
  // Changing the parameter does not by itself reach the windows; they are told here, with the set
  // of parameters that changed.
  MsgWin::NotifySettingsChanged(SetN(kParamColorsArticleQuotedColor, true));
  for (MsgWin* win : {first, second}) {
    win->Client().Editor()->EnsureLayout();  // the window behind is laid out when shown
    // Row 1 is the line starting with \">\" and takes the new colour. Row 0 is plain text and must
    // not, so the change is limited to quoted lines.
    EXPECT_EQ(win->Client().Editor()->RowColour(1), QColor(200, 10, 20));
    EXPECT_NE(win->Client().Editor()->RowColour(0), QColor(200, 10, 20));
  }
}

}  // namespace
