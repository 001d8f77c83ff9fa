/*
 * Builds a complete composing environment around one group, gives tests the steps of a user, and
 * reads back what was sent. SetUp links the database, outbox, task manager and composition
 * windows. Store then fills the group's list, which the two pane makers open, and the key, click
 * and typing helpers act on whatever window results. Sent articles are fetched over a new news
 * connection for each lookup and compared with the text the outbox writes again. Store has to run
 * before a pane is opened on its articles, and TearDown releases users before the objects they
 * use.
 */
#include "app/compose/ComposeFixture.h"

#include <unistd.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <sstream>

#include "database/articles/Article.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/groups/GroupFile.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "messages/OutgoingWriter.h"
#include "messages/windows/MsgEdit.h"
#include "messages/windows/MsgWinClient.h"
#include "online/support/LineServer.h"
#include "online/support/OutgoingFixture.h"
#include "platform/MessageBoxHost.h"

void ComposeE2ETest::SetUp() {
  servers_ = TestServers::Get();
  ASSERT_NE(servers_, nullptr) << TestServers::StartError();
  GroupDbTest::SetUp();
  // The previous tick clock is kept because TearDown has to put it back.
  previousTicks_ = SetTickClock(&ticks_);
  SetTickSource(&tickSource_);
  clockScope_ = std::make_unique<ScopedClock>(&clock_);
  InstallMessageBoxHost(&boxes_);
  // Both document kinds are registered before the views further down open an article list and the
  // outbox.
  docMgr.Register(std::make_unique<OutBoxIndexEntry>());
  docMgr.Register(std::make_unique<ArticleIndexEntry>());

  ParamTable::SetInt(kParamDebuggingVerboseLog, 1);
  ParamTable::SetInt(kParamOnlineRetryConnectAttempts, 0);
  ParamTable::SetInt(kParamOnlineSendKeepAliveMsgs, 0);
  ParamTable::SetInt(kParamProfileDoAuthorization, 0);
  ParamTable::SetInt(kParamOnlineUseGetHostName, 1);
  ParamTable::SetInt(kParamMessageSaveSentMessages, 1);
  ParamTable::SetInt(kParamMessageSendTagLine, 0);
  ParamTable::SetString(kParamProfileFullName, kOwnName);
  ParamTable::SetString(kParamProfileEMailAddress, kOwnAddress);
  // Both servers run on this machine; their ports are known only once they have started, so they
  // are asked for here.
  ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
  SetPortSetting(kParamServersNNTPPort, servers_->NntpPort());
  ParamTable::SetString(kParamServersMailServer, "127.0.0.1");
  SetPortSetting(kParamServersSMTPPort, servers_->SmtpPort());

  Merge({kGroup});
  GroupFileView groups(docMgr);
  // The merge put a single group into an empty database, so it has index 0.
  listId_ = groups.GetArticleListDocId(0);
  listView_ = std::make_unique<ArticleListView>(listId_, true);
  // The list is borrowed from the view and is valid only as long as listView_ lives.
  list_ = listView_->List();
  ASSERT_NE(list_, nullptr);

  taskMgr_ = std::make_unique<TaskMgr>(taskHost_);
  tasks_ = std::make_unique<OutgoingTasks>(docMgr);
  // The task manager gets a plain pointer, so tasks_ must outlive taskMgr_; TearDown keeps to that
  // order.
  taskMgr_->SetOutgoingTaskMaker(tasks_.get());
  outbox_ = std::make_unique<OutBoxView>(docMgr);
  area_ = std::make_unique<QMdiArea>();
  area_->resize(900, 700);
  area_->show();
  composing_ = InstallComposing(*area_, *taskMgr_);
}

void ComposeE2ETest::TearDown() {
  // TearDown also runs when SetUp stopped early because the servers did not start, and then there
  // is no area yet. The window list is a copy, so deleting windows does not disturb the loop.
  if (area_)
    for (QMdiSubWindow* sub : area_->subWindowList()) delete sub;
  composing_.reset();
  // The tasks report to the outbox as they go, so they go before it.
  taskMgr_.reset();
  // Events still queued when the task manager goes are handled here, while the outbox and the
  // tasks still exist.
  RunEventsFor(5);
  outbox_.reset();
  tasks_.reset();
  listBrowser_.reset();
  articleBrowser_.reset();
  area_.reset();
  listView_.reset();
  // The host is shared state outside the fixture, so it is cleared to keep the next test from
  // finding this one's.
  SetArticleListHost(nullptr);
  InstallMessageBoxHost(nullptr);
  clockScope_.reset();
  SetTickSource(nullptr);
  SetTickClock(previousTicks_);
  GroupDbTest::TearDown();
}

// The servers keep what earlier tests sent, so subjects must differ. The serial separates calls
// within a run and the process id separates runs: "Question" becomes, say, "Question 4711.1".
std::string ComposeE2ETest::Unique(const std::string& stem) {
  static int serial = 0;
  return stem + " " + std::to_string(getpid()) + "." + std::to_string(++serial);
}

// Works in two passes: the overview lines are merged first, so that the list has an entry for each
// article, and then each body is stored by index. The list must be empty beforehand, because
// article k is taken to sit at index k and to have number k + 1.
void ComposeE2ETest::Store(const std::vector<StoredSource>& articles) {
  const auto last = static_cast<std::int32_t>(articles.size());
  std::unique_ptr<NewArticlesBuf> buf = list_->CreateNewArticlesBuf(3, 1, last);
  ASSERT_TRUE(buf);
  for (std::size_t k = 0; k < articles.size(); ++k) {
    const StoredSource& a = articles[k];
    // Tab-separated overview fields: number, subject, author, date, message id, empty references,
    // bytes and lines. The position serves as the minute, so the third article is dated 10:02;
    // more than 60 articles would give an invalid time.
    buf->AddOverviewLine(FormatString("%zu\t%s\t%s\t31 Dec 2025 10:%02zu:00 GMT\t%s\t\t100\t3", k + 1,
                                      a.subject.c_str(), a.author.c_str(), k, a.messageId.c_str()));
  }
  ASSERT_TRUE(list_->MergeNewArticles(*buf, true));
  for (std::size_t k = 0; k < articles.size(); ++k) {
    const StoredSource& a = articles[k];
    // The line end after the extra header is the blank line before the body. The extra header must
    // therefore be empty or end in CR LF itself.
    const std::string whole = "From: " + a.author + "\r\nNewsgroups: " + kGroup + "\r\nSubject: " + a.subject +
                              "\r\nMessage-ID: " + a.messageId + "\r\n" + a.extraHeader + "\r\n" + a.body;
    const auto index = static_cast<std::int32_t>(k);
    std::unique_ptr<OStreamFile> writer = list_->OpenBodyWriter(index);
    ASSERT_TRUE(writer);
    // The length is passed in 16 bits, so header and body together must stay below 65536 bytes.
    writer->Write(whole.data(), static_cast<std::uint16_t>(whole.size()));
    list_->StoreBody(index, std::move(writer));
  }
}

// Replaces the browser of an earlier call and the pane in it, so a reference returned before is no
// longer valid.
ArticleListPane& ComposeE2ETest::ListPane(std::int32_t row) {
  listBrowser_ = std::make_unique<TestBrowser>();
  listBrowser_->resize(640, 400);
  auto* pane = new ArticleListPane(listBrowser_.get());
  pane->setGeometry(0, 0, 640, 400);
  pane->ShowArticleList(listId_, false);
  listBrowser_->show();
  listBrowser_->activateWindow();
  // Press sends keys to the application's focus widget, which exists only while a window is
  // active.
  QApplication::setActiveWindow(listBrowser_.get());
  ArticleListBrowser& rows = pane->Browser();
  rows.setFocus();
  const int rowHeight = std::max(1, rows.viewport()->fontMetrics().height());
  // A row is taken to be as high as the font, with the list not scrolled: at a height of 16, row 1
  // is clicked at y = 19. The row must lie within the visible part.
  QTest::mouseClick(rows.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, row * rowHeight + 3));
  QApplication::processEvents();
  return *pane;
}

ArticlePane& ComposeE2ETest::ArticlePaneOn(std::int32_t index) {
  articleBrowser_ = std::make_unique<ArticleTestHost>();
  articleBrowser_->resize(520, 340);
  auto* pane = new ArticlePane(articleBrowser_.get());
  pane->setGeometry(0, 0, 520, 340);
  articleBrowser_->show();
  articleBrowser_->activateWindow();
  QApplication::setActiveWindow(articleBrowser_.get());
  pane->ShowArticle(list_->MakeArticleDocId(index));
  pane->Viewer().setFocus();
  QApplication::processEvents();
  return *pane;
}

// The key goes to whichever widget really has the focus, so a pane that failed to take it makes
// the test fail.
void ComposeE2ETest::Press(int key, Qt::KeyboardModifiers modifiers) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
  QApplication::processEvents();
}

// Returns null after recording the failure, so callers must check before they use the window.
MsgWin* ComposeE2ETest::OnlyWindow() {
  const QList<QMdiSubWindow*> subs = area_->subWindowList();
  EXPECT_EQ(subs.size(), 1);
  return subs.size() == 1 ? static_cast<MsgWin*>(subs[0]->widget()) : nullptr;
}

// A real click, which does nothing on a disabled button, hence the check before it. The send
// buttons close the window, so `win` must not be used after them.
void ComposeE2ETest::ClickButton(MsgWin* win, int id) {
  auto* button = win->Client().ItemAs<QPushButton>(id);
  ASSERT_NE(button, nullptr) << id;
  ASSERT_TRUE(button->isEnabled()) << id;
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
}

void ComposeE2ETest::TypeAtEnd(MsgWin* win, const QString& text) {
  MsgEdit* editor = win->Client().Editor();
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  // Ctrl+End puts the typed text after anything already there, such as the quoted original.
  QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
  for (QChar c : text) {
    if (c == '\n')
      QTest::keyClick(editor, Qt::Key_Return);
    else
      QTest::keyClicks(editor, QString(c));
  }
  QApplication::processEvents();
}

OutBoxRec ComposeE2ETest::Record(std::int32_t i) {
  OutBoxRec rec{};
  EXPECT_TRUE(Box().ReadRecord(i, rec));
  return rec;
}

// True means only that the message exists and is not being sent. It says nothing about success, so
// callers check the error list and the state as well.
bool ComposeE2ETest::WaitUntilSent(std::int32_t i, int ms) {
  return RunEventsUntil([&] { return Box().IsValidIndex(i) && !Box().IsSending(i); }, ms);
}

// The cursor carries the position from one call to the next, and a result of 0 ends the parts.
// Passing a recipient list asks for the mail form, a null one for the news form.
std::vector<std::string> ComposeE2ETest::WriteParts(std::int32_t i, bool mail) {
  std::vector<std::string> parts;
  PartCursor cursor;
  for (;;) {
    RecipientList recipients;
    std::ostringstream out;
    if (Box().WritePart(i, out, mail ? &recipients : nullptr, cursor) == 0) break;
    parts.push_back(out.str());
  }
  return parts;
}

std::string ComposeE2ETest::ErrorText() const {
  std::string text;
  for (const auto& e : taskHost_.errors) text += e.when + ": " + e.reason + "\n";
  return text;
}

namespace {

ServedArticle Split(const std::vector<std::string>& lines) {
  ServedArticle served;
  bool inBody = false;
  for (const auto& line : lines) {
    // Only the first empty line is the separator and is dropped; later ones belong to the body.
    if (!inBody && line.empty()) {
      inBody = true;
      continue;
    }
    (inBody ? served.body : served.header).push_back(line);
  }
  return served;
}

ServedArticle Fetch(LineConnection& news, const std::string& which, std::string* reply) {
  const std::string answer = news.Command("ARTICLE " + which);
  if (reply) *reply = answer;
  // A text block follows only a 220 reply. Reading one after a refusal would wait for lines that
  // never come.
  if (answer.substr(0, 3) != "220") return {};
  return Split(news.ReadBlock());
}

// Field names know no case (the server writes "Message-ID"); values must be
// as written.
bool SameField(const std::string& a, const std::string& b) {
  const std::size_t colon = a.find(':');
  // From the colon on, the text must match exactly; only the name before it is compared without
  // case. "Message-Id: <x>" thus equals "Message-ID: <x>", while "Subject: a" differs from
  // "Subject: A".
  if (a.size() != b.size() || colon == std::string::npos || a.compare(colon, a.npos, b, colon) != 0) return false;
  for (std::size_t k = 0; k < colon; ++k)
    if (std::tolower(static_cast<unsigned char>(a[k])) != std::tolower(static_cast<unsigned char>(b[k])))
      return false;
  return true;
}

}  // namespace

ServedArticle ComposeE2ETest::FetchBySubject(const std::string& subject) {
  LineConnection news(TestServers::Get()->NntpPort());
  // The server greets first, and the greeting must be read before a command or it would be taken
  // for the reply.
  EXPECT_EQ(news.ReadLine().substr(0, 3), "200");
  EXPECT_EQ(news.Command(std::string("GROUP ") + kGroup).substr(0, 3), "211");
  EXPECT_EQ(news.Command("XHDR Subject 1-").substr(0, 3), "221");
  std::string number;
  for (const auto& line : news.ReadBlock()) {
    const std::size_t blank = line.find(' ');
    // Each line is a number, a blank and the subject, so only the first blank splits it. With
    // equal subjects the last, newest article wins.
    if (blank != std::string::npos && line.substr(blank + 1) == subject) number = line.substr(0, blank);
  }
  EXPECT_FALSE(number.empty()) << "no article \"" << subject << "\" in " << kGroup;
  if (number.empty()) return {};
  return Fetch(news, number, nullptr);
}

ServedArticle ComposeE2ETest::FetchById(const std::string& messageId, std::string* reply) {
  LineConnection news(TestServers::Get()->NntpPort());
  EXPECT_EQ(news.ReadLine().substr(0, 3), "200");
  return Fetch(news, messageId, reply);
}

void ComposeE2ETest::ExpectServedAsWritten(const ServedArticle& served, const std::string& wire) {
  const ServedArticle written = Split(WireLines(wire));
  // Without this an empty wire text would pass, as there would be no header line to look for.
  ASSERT_FALSE(written.header.empty());
  for (const auto& line : written.header) {
    // The check goes one way: the server adds header lines of its own, so extra lines and their
    // order don't matter. The body has to be identical.
    const bool found = std::any_of(served.header.begin(), served.header.end(),
                                   [&](const std::string& got) { return SameField(line, got); });
    EXPECT_TRUE(found) << line;
  }
  EXPECT_EQ(served.body, written.body);
}
