#pragma once
// Composing from the panes, end to end: a group database in a fresh home
// directory whose group test.post holds stored articles, the article list
// pane and the article pane over it, composition windows in an MDI area of
// the test's own, the real outbox, and the real task manager talking to the
// private INN and the SMTP recorder.  The clock of the Date lines stands
// still, so a part written again afterwards is the text that was sent.
#include <QMdiArea>
#include <memory>
#include <string>
#include <vector>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/ArticlePane.h"
#include "app/ComposeServices.h"
#include "app/support/ArticlePaneFixture.h"
#include "app/support/ListPaneFixture.h"
#include "database/articles/ArticleList.h"
#include "messages/OutBox.h"
#include "messages/OutBoxRec.h"
#include "messages/OutBoxView.h"
#include "messages/windows/MsgWin.h"
#include "online/OutgoingTasks.h"
#include "online/support/TaskMgrFixture.h"
#include "platform/SystemClock.h"
#include "support/GroupDbFixture.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TestServers.h"

// An article as the group's overview and its stored text give it.
struct StoredSource {
  std::string subject;
  std::string author;
  std::string messageId;
  std::string extraHeader;  // whole lines, CR LF ended
  std::string body = "The original text.\r\n";
};

// The article as the news server serves it: header lines, then the body.
struct ServedArticle {
  std::vector<std::string> header, body;
};

class ComposeE2ETest : public GroupDbTest {
 protected:
  static constexpr const char* kGroup = "test.post";
  static constexpr const char* kOwnName = "Joe Poster";
  static constexpr const char* kOwnAddress = "joe@example.com";

  void SetUp() override;
  void TearDown() override;

  // A subject nobody else posts: the stem with this program's id and a serial.
  static std::string Unique(const std::string& stem);
  // The articles into the group's list, numbers 1 .., each with its body.
  void Store(const std::vector<StoredSource>& articles);

  // The list pane on the group with row `row` clicked; it has the focus.
  ArticleListPane& ListPane(std::int32_t row);
  // The article pane showing article `index`; it has the focus.
  ArticlePane& ArticlePaneOn(std::int32_t index);
  // A key as the user presses it in the focused widget.
  static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

  // The one composition window open, or a failure.
  MsgWin* OnlyWindow();
  void ClickButton(MsgWin* win, int id);
  // Types at the end of the message text.
  void TypeAtEnd(MsgWin* win, const QString& text);

  OutBox& Box() { return *outbox_->GetOutBox(); }
  OutBoxRec Record(std::int32_t i);
  bool WaitUntilSent(std::int32_t i, int ms = 10000);
  // The wire text of every part of message i as the writer makes it now.
  std::vector<std::string> WriteParts(std::int32_t i, bool mail);
  std::string ErrorText() const;

  // The article of test.post whose subject is exactly this, or nothing.
  static ServedArticle FetchBySubject(const std::string& subject);
  static ServedArticle FetchById(const std::string& messageId, std::string* reply = nullptr);
  // Each header line the writer made reaches the reader unchanged, and the
  // body is the writer's, line for line.
  static void ExpectServedAsWritten(const ServedArticle& served, const std::string& wire);

  TestServers* servers_ = nullptr;
  ScriptedMessageBoxHost boxes_;
  ManualTickClock ticks_{5000000};
  TickClock* previousTicks_ = nullptr;
  ScriptedTickSource tickSource_;
  FixedClock clock_{1767225600};  // 2026-01-01, near enough to now for a news server
  std::unique_ptr<ScopedClock> clockScope_;
  ScriptedTaskMgrHost taskHost_;
  std::unique_ptr<TaskMgr> taskMgr_;
  std::unique_ptr<OutgoingTasks> tasks_;
  std::unique_ptr<OutBoxView> outbox_;  // keeps the outbox open, as its window does
  std::unique_ptr<ArticleListView> listView_;
  ArticleList* list_ = nullptr;
  DocId listId_;
  std::unique_ptr<QMdiArea> area_;
  std::unique_ptr<ComposeInstallation> composing_;
  std::unique_ptr<TestBrowser> listBrowser_;
  std::unique_ptr<ArticleTestHost> articleBrowser_;
};
