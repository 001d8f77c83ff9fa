// The article pane over a real group database: the text with its state
// text, read marking, navigation, and the position kept across updates.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "app/ArticleCommands.h"
#include "app/ArticleListPane.h"
#include "app/support/ArticlePaneFixture.h"
#include "database/articles/Article.h"
#include "database/articles/CountedSet.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "toolkit/CommandChain.h"
#include "toolkit/support/DialogTestKit.h"
#include "support/ScriptedMessageBoxHost.h"

namespace {

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each body line starts with the word "line" and its number counts from 0, so row N of the shown
// text is "line N". The test of the reader's place relies on both.
std::string LongBody(int lines) {
  std::string text = "Subject: Long\r\nFrom: ann@example.com\r\n\r\n";
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + " of the body\r\n";
  return text;
}

// Two threads: 0 with follow-ups 1 and 2, then 3 alone.
class ArticlePaneTestWithGroup : public ArticlePaneTest {
 protected:
  // The number beside a subject is the index of the article it answers, so 2 answers 1, which
  // answers 0. The pane is left to each test, which can store bodies and set parameters before
  // calling MakePane.
  void SetUp() override {
    ArticlePaneTest::SetUp();
    Fetch({{"Thread"}, {"Re: Thread", 0}, {"Re: Thread", 1}, {"Alone"}});
  }
  // Commands enter the chain at the viewer, as they do when it has the focus. The result is false
  // when the command is not carried out, and pane must exist by then.
  bool Run(int id) { return CommandChain::Execute(id, &pane->Viewer()); }
  bool Enabled(int id) { return CommandChain::Query(id, &pane->Viewer()).IsEnabled(); }
};

TEST_F(ArticlePaneTestWithGroup, ArticleWithoutBodyShowsLinesAndMarkingChangesTheText) {
  ParamTable::SetInt(kParamOnlineAutoView, 1);
  MakePane();
  Show(3);
  EXPECT_TRUE(Has(pane->HeaderTitle(), "Alone (Ann Example, ")) << pane->HeaderTitle();
  EXPECT_TRUE(Has(Text(), "[12 lines]")) << Text();
  EXPECT_TRUE(Has(Text(), "[Press M to mark this article for later retrieval.]")) << Text();
  // With AutoView 1 Enter retrieves only while online, so the text must not offer it here.
  EXPECT_FALSE(Has(Text(), "[Press ENTER")) << Text();
  ASSERT_TRUE(Enabled(CM_MARK_FOR_RETRIEVAL));
  ASSERT_TRUE(Run(CM_MARK_FOR_RETRIEVAL));
  EXPECT_TRUE(Has(Text(), "[Article is Marked for later retrieval.]")) << Text();
  EXPECT_FALSE(Has(Text(), "[Press ENTER")) << Text();
  // A header-only article is not marked read by being shown.
  EXPECT_TRUE(Unread(3));
}

TEST_F(ArticlePaneTestWithGroup, StoredArticleIsMarkedReadOnceAndNotAgain) {
  StoreBody(3, "Subject: Alone\r\n\r\nHello\r\n> quoted\r\n");
  MakePane();
  browser->active = nullptr;
  // The recorder is attached before Show, so the notice that marking sends is among those it
  // counts.
  RecordingView listWatch(docMgr, listId);
  Show(3);
  EXPECT_FALSE(Unread(3));
  // Marking notifies the article, which redraws the pane from within the
  // redraw that marked it: one mark, one notification.
  EXPECT_EQ(listWatch.notices.size(), 1u);
  EXPECT_EQ(Text(), "Hello\r\n> quoted\r\n");
  // The view remembers that this showing has already marked the article. That is what lets the
  // unread mark set below survive the redraw it causes.
  EXPECT_TRUE(pane->GetView().ReadOnce());
  // The reader marks it unread again: the notification redraws the pane
  // without marking it read a second time.
  pane->MarkUnread();
  EXPECT_TRUE(Unread(3));
  EXPECT_EQ(Text(), "Hello\r\n> quoted\r\n");
  // Showing another article and coming back counts as a new showing.
  StoreBody(0, "Subject: Thread\r\n\r\nFirst\r\n");
  Show(0);
  Show(3);
  EXPECT_FALSE(Unread(3));
}

TEST_F(ArticlePaneTestWithGroup, ZoomedOnAnotherPaneTheArticleIsReadWhenFocused) {
  StoreBody(1, LongBody(3));
  MakePane();
  // The zoom and the focus elsewhere are both in place before Show, so the article is loaded
  // without being marked read; giving the viewer the focus then does the marking.
  browser->zoomed = true;
  elsewhere->setFocus();
  QApplication::processEvents();
  Show(1);
  EXPECT_TRUE(Unread(1));
  pane->Viewer().setFocus();
  // Runs pending focus events before the check, since marking depends on the viewer having
  // received the focus.
  QApplication::processEvents();
  EXPECT_FALSE(Unread(1));
}

TEST_F(ArticlePaneTestWithGroup, UpdateOfTheShownArticleKeepsTheReadersPlace) {
  StoreBody(2, LongBody(200));
  StoreBody(3, LongBody(50));
  MakePane();
  Show(2);
  ArticleViewer& viewer = pane->Viewer();
  viewer.ScrollTo(120);
  // Row 125, columns 0 to 4, covers the word "line". The row lies below the top line, so losing
  // the scroll position and losing the selection show up separately.
  viewer.SelectRange(viewer.OffsetOf(BigEditPos{125, 0}), viewer.OffsetOf(BigEditPos{125, 4}));
  // Scrolls again because selecting may move the view; the test needs the top line at exactly 120
  // before the update.
  viewer.ScrollTo(120);
  ASSERT_EQ(viewer.TopLine(), 120);
  // Keeping the article notifies its views.
  ASSERT_TRUE(Run(CM_KEEP_ARTICLE));
  // GetItem takes a first index and an end index one past it, so (2, 3) is article 2 alone.
  EXPECT_TRUE(list->GetItem(2, 3).kept);
  EXPECT_EQ(viewer.TopLine(), 120);
  EXPECT_EQ(viewer.SelectedText(), "line");
  // Another article starts at its top.
  Show(3);
  EXPECT_EQ(viewer.TopLine(), 0);
}

TEST_F(ArticlePaneTestWithGroup, NextAndPreviousMoveTheListsCaretAndStopAtTheEnds) {
  MakePane();
  Show(2);
  EXPECT_TRUE(Enabled(CM_NEXT_ARTICLE));
  ASSERT_TRUE(Run(CM_NEXT_ARTICLE));
  EXPECT_EQ(pane->GetArticle()->GetIndex(), 3);
  EXPECT_EQ(browser->calls.back(), "move 3");
  // D on the last article: nothing to move to; the article stays.
  EXPECT_FALSE(Enabled(CM_NEXT_ARTICLE));
  // At the end of the list the command is refused, not just without effect, so Run returns false.
  EXPECT_FALSE(Run(CM_NEXT_ARTICLE));
  EXPECT_EQ(pane->GetArticle()->GetIndex(), 3);
  Show(0);
  EXPECT_FALSE(Enabled(CM_PREVIOUS_ARTICLE));
}

TEST_F(ArticlePaneTestWithGroup, NextUnreadInThreadStaysInTheThread) {
  // With article 1 read, the next unread one after 0 is 2. Article 3 is unread too but belongs to
  // another thread, so the second command must not go there.
  list->SetRead(1, true);
  MakePane();
  Show(0);
  ASSERT_TRUE(Run(CM_SKIP_NEXT_UNREAD_IN_THREAD));
  EXPECT_EQ(pane->GetArticle()->GetIndex(), 2);
  EXPECT_EQ(browser->calls.back(), "move 2");
  // T on the last unread article of its thread goes to the article list.
  ASSERT_TRUE(Run(CM_SKIP_NEXT_UNREAD_IN_THREAD));
  EXPECT_EQ(pane->GetArticle()->GetIndex(), 2);
  EXPECT_EQ(browser->calls.back(), "focus list");
}

TEST_F(ArticlePaneTestWithGroup, SkipToNextUnreadLeavesForTheNextGroupAtTheEnd) {
  // Article 3 is read from the start, so once the first thread is passed over the group has
  // nothing unread left.
  list->SetRead(3, true);
  MakePane();
  Show(0);
  pane->SkipToNextUnread();
  EXPECT_EQ(pane->GetArticle()->GetIndex(), 1);
  // Watching the thread skips past it: nothing unread is left after it.
  ParamTable::SetInt(kParamBrowserWatchSkipsToNextUnread, 1);
  // Article 2 is still unread at this point, but it is in the thread being watched. The skip
  // passes the whole thread, finds 3 read and leaves for the next group.
  ASSERT_TRUE(Run(CM_WATCH_THREAD));
  EXPECT_EQ(list->GetItem(1, 2).watch, TriSet::kWatched);
  EXPECT_EQ(browser->calls.back(), "next group");
}

TEST_F(ArticlePaneTestWithGroup, ThreadKeysAndTheContextMenuGoToTheBrowser) {
  MakePane();
  Show(1);
  pane->Viewer().setFocus();
  testkit::SendKey(&pane->Viewer(), Qt::Key_Plus, Qt::NoModifier, "+");
  EXPECT_EQ(browser->calls.back(), "thread 4307 at 1");
  // Shift with a keypad key asks for every thread, so the entry differs from that of a plain
  // minus. Both entries end with the index of the shown article, 1.
  testkit::SendKey(&pane->Viewer(), Qt::Key_Minus, Qt::ShiftModifier | Qt::KeypadModifier, "-");
  EXPECT_EQ(browser->calls.back(), "thread 4310 at 1");
  // The press goes to the viewport, because a Qt scroll area receives its mouse input there.
  QWidget* viewport = pane->Viewer().viewport();
  const QPointF local(30, 30), global = viewport->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &press);
  EXPECT_EQ(browser->calls.back(), "menu 20640");
}

// Takes the retrievals the pane asks for, as the task manager would.
class QueueingHost : public ArticleListHost {
 public:
  // Notes the indexes and reports success without fetching anything, so an article stays in the
  // retrieving state until the test delivers the body itself. The iterator ends with a negative
  // value.
  bool RetrieveBodies(ArticleList&, const SetN& articles, bool) override {
    SetNIterator it(articles);
    for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) queued.push_back(m);
    return true;
  }
  std::vector<std::int32_t> queued;
};

// Sends the double-click event alone, with no press or release around it, and returns after the
// widget has handled it.
void DoubleClick(QWidget* widget) {
  const QPointF local(40, 10), global = widget->mapToGlobal(local);
  QMouseEvent click(QEvent::MouseButtonDblClick, local, local, global, Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &click);
}

TEST_F(ArticlePaneTestWithGroup, ViewingAMissingBodyRetrievesItAndShowsItWhenItArrives) {
  QueueingHost host;
  // The host is a local object, so it has to be unregistered before the test ends or the
  // registration would outlive it.
  SetArticleListHost(&host);
  MakePane();
  // Going online comes before Show, because the state text is composed from it: with AutoView 2
  // the Enter line is offered only while online.
  services->online = true;
  ParamTable::SetInt(kParamOnlineAutoView, 2);
  Show(3);
  EXPECT_TRUE(Has(Text(), "[Press ENTER to retrieve this article.]")) << Text();
  EXPECT_EQ(CommandChain::Query(CM_VIEW_ITEM, &pane->Viewer()).Text().value_or(""),
            "&View This Article\tEnter");
  ASSERT_TRUE(Run(CM_VIEW_ITEM));
  EXPECT_EQ(host.queued, (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(Has(Text(), "[Retrieving article...]")) << Text();
  // The body arrives: the pane shows it and, being looked at, marks it read.
  StoreBody(3, "Subject: Alone\r\n\r\nArrived\r\n");
  // The body is stored before the pending state is cleared, so the pane finds the text when it
  // looks at the article again.
  list->ClearPending(SetN(3, true));
  EXPECT_EQ(Text(), "Arrived\r\n");
  EXPECT_FALSE(Unread(3));
  // With the body in view there is nothing left to retrieve, so the command is off.
  EXPECT_FALSE(Enabled(CM_VIEW_ITEM));
  SetArticleListHost(nullptr);
}

// Three double-clicks while offline: AutoView 1 marks article 2 and moves to 3, AutoView 2 leaves
// 3 unmarked, and AutoView 0 queues 3.
TEST_F(ArticlePaneTestWithGroup, OfflineViewingMarksOrDoesNothingByTheAutoViewSetting) {
  QueueingHost host;
  SetArticleListHost(&host);
  MakePane();
  Show(2);
  ParamTable::SetInt(kParamOnlineAutoView, 1);
  ParamTable::SetInt(kParamBrowserMarkSkipsToNextUnread, 1);
  DoubleClick(pane->Viewer().viewport());
  EXPECT_TRUE(host.queued.empty());
  EXPECT_TRUE(list->GetItem(2, 3).marked);
  // Marking skips on to the next unread article.
  EXPECT_EQ(pane->GetArticle()->GetIndex(), 3);
  ParamTable::SetInt(kParamOnlineAutoView, 2);
  DoubleClick(pane->Viewer().viewport());
  EXPECT_FALSE(list->GetItem(3, 4).marked);
  // AutoView 0 retrieves even offline: the task manager goes online for it.
  ParamTable::SetInt(kParamOnlineAutoView, 0);
  DoubleClick(pane->Viewer().viewport());
  // A single entry also proves that the two earlier double-clicks asked for nothing.
  EXPECT_EQ(host.queued, (std::vector<std::int32_t>{3}));
  SetArticleListHost(nullptr);
}

TEST_F(ArticlePaneTestWithGroup, ComposingAndPrintingSayTheyAreNotBuiltYet) {
  MakePane();
  SetListPaneServices(nullptr);
  Show(1);
  ScriptedMessageBoxHost boxes;
  pane->FollowUp();
  ASSERT_TRUE(Run(CM_PRINT));
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "The composition window is not built yet.");
  EXPECT_EQ(boxes.Boxes()[1].text, "Printing is not built yet.");
}

TEST_F(ArticlePaneTestWithGroup, MarkAllReadAsksFirst) {
  MakePane();
  Show(1);
  ParamTable::SetInt(kParamConfirmMarkAllRead, 1);
  ScriptedMessageBoxHost boxes;
  // The answers are used in order: No leaves the articles unread, and Yes on the second call marks
  // all four.
  boxes.Answer({IDNO, IDYES});
  pane->MarkAllRead();
  EXPECT_TRUE(Unread(0));
  pane->MarkAllRead();
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Mark all articles in the group read?");
  for (std::int32_t i = 0; i < 4; ++i) EXPECT_FALSE(Unread(i)) << i;
}

TEST_F(ArticlePaneTestWithGroup, PlusUnfoldsTheThreadInTheArticleListBesideThePane) {
  // Set before the list pane is filled, so both threads start collapsed and the list has 2 rows.
  ParamTable::SetInt(kParamBrowserCollapseThreads, 1);
  MakePane(false);
  auto* listPane = new ArticleListPane(browser.get());
  listPane->setGeometry(0, 0, 520, 100);
  listPane->ShowArticleList(listId, false);
  ASSERT_EQ(listPane->ListView().GetCount(), 2);
  Show(1);
  pane->Viewer().setFocus();
  testkit::SendKey(&pane->Viewer(), Qt::Key_Plus, Qt::NoModifier, "+");
  // Article 1 has no row of its own while its thread is collapsed, yet the key still finds the
  // thread: 3 + 1 = 4 rows.
  EXPECT_EQ(listPane->ListView().GetCount(), 4);
  testkit::SendKey(&pane->Viewer(), Qt::Key_Minus, Qt::NoModifier, "-");
  EXPECT_EQ(listPane->ListView().GetCount(), 2);
}

TEST_F(ArticlePaneTestWithGroup, DetailShowsTheRecordInsteadOfTheStateText) {
  ParamTable::SetInt(kParamDebuggingShowArticleDetail, 1);
  MakePane();
  Show(1);
  // Thread: 2 is the value for a follow-up, which article 1 is. The comparison stops at "UID: " so
  // that it does not depend on the id given by the database.
  EXPECT_TRUE(Has(Text(), "Stat: 0\r\nThread: 2\r\nNum: 2\r\nUID: ")) << Text();
  EXPECT_FALSE(Has(Text(), "[Press M")) << Text();
}

TEST_F(ArticlePaneTestWithGroup, NewQuotedColourRecoloursTheShownArticle) {
  StoreBody(3, "Subject: Alone\r\n\r\nplain\r\n> quoted\r\n");
  MakePane();
  Show(3);
  ArticleViewer& viewer = pane->Viewer();
  // The rows have to be laid out before their colours can be asked for. Row 0 is the plain line
  // and row 1 the quoted one.
  viewer.EnsureLayout();
  ParamTable::SetColor(kParamColorsArticleQuotedColor, MakeColor(200, 10, 20));
  // The setting is announced by hand as a set holding just the changed parameter; the shown
  // article must take the new colour without another Show.
  pane->OnSettingsChanged(SetN(kParamColorsArticleQuotedColor, true));
  EXPECT_EQ(viewer.RowColour(1), QColor(200, 10, 20));
  EXPECT_NE(viewer.RowColour(0), QColor(200, 10, 20));
}

TEST_F(ArticlePaneTestWithGroup, AllHeadersShowTheStoredArticleWhole) {
  const std::string whole = "Subject: Alone\r\nFrom: ann@example.com\r\n\r\nHello\r\n";
  StoreBody(3, whole);
  MakePane();
  Show(3);
  EXPECT_EQ(Text(), "Hello\r\n");
  pane->SetShowAllHeaders(true);
  EXPECT_EQ(Text(), whole);
  // The switch also writes the parameter, so the choice is not confined to this pane.
  EXPECT_EQ(ParamTable::GetInt(kParamArticleShowHeader), 1);
}

}  // namespace
