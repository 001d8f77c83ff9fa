// The article list pane over a real group database: thread rows, expanding
// and collapsing, opening articles, the article commands and the columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/ArticleRowPainter.h"
#include "app/PaneCommands.h"
#include "app/ThreadKeys.h"
#include "database/articles/ArticleList.h"
#include "database/docview/ChangeList.h"
#include "foundation/IniAccess.h"
#include "foundation/ParamTable.h"
#include "support/ListPaneFixture.h"
#include "toolkit/CommandChain.h"
#include "toolkit/HeaderWin.h"

namespace {

// Counts the renumberings the pane hands to its list control.
class CountingPane : public ArticleListPane {
 public:
  using ArticleListPane::ArticleListPane;
  // Counts first and then forwards, so the base pane still handles the notice and the test drives
  // its real behaviour. Hints other than HINT_LIST_CHANGED pass through uncounted.
  void RowsNotice(std::int16_t hint, HintArg arg) override {
    if (hint == HINT_LIST_CHANGED) ++listChanges;
    ArticleListPane::RowsNotice(hint, arg);
  }
  int listChanges = 0;
};

// Each number given to Open is the length of one thread, so {5, 1, 2} is three threads with eight
// articles in all. The helpers go through pane, so Open has to run before any of them.
class ArticleListPaneTest : public ListPaneTest {
 protected:
  // The counter is zeroed last, so that a change notice sent while the list is first shown does
  // not count towards what a test measures.
  void Open(const std::vector<int>& threads) {
    Fill(0, threads);
    pane = new CountingPane(browser.get());
    pane->resize(600, 300);
    pane->ShowArticleList(ListOf(0), false);
    pane->listChanges = 0;
  }
  ArticleListWinView& Rows() { return pane->ListView(); }
  ArticleList& List() { return *pane->ListView().List(); }
  // sendEvent delivers straight to the row browser and returns after the key is handled, so a test
  // can check the result on its next line and needs no keyboard focus.
  void Key(int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(&pane->Browser(), &event);
  }
  // A command with no entry or no enabler reports whatever state a fresh CommandEnabler starts
  // with.
  bool Enabled(int id) {
    CommandEnabler ce(id);
    if (const CommandTable::Entry* e = pane->Commands().Find(id); e && e->enabler) e->enabler(ce);
    return ce.IsEnabled();
  }
  // A failed ASSERT returns from this helper only; the calling test records the failure and runs
  // on.
  void Run(int id) { ASSERT_TRUE(pane->EvCommand(id)) << id; }
  std::string Status(std::int32_t row) {
    return ArticleRowPainter::StatusText(Rows().RowItem(row), Rows().RowLength(row));
  }

  CountingPane* pane = nullptr;
};

// With {5, 1, 2} the collapsed list has 3 rows. Unfolding the first thread gives 5 + 1 + 1 = 7,
// and folding it again returns to 3.
TEST_F(ArticleListPaneTest, ACollapsedThreadIsOneRowThatPlusAndMinusUnfoldAndFold) {
  Open({5, 1, 2});
  ASSERT_EQ(Rows().GetCount(), 3);
  // The number is what the row hides: five articles less the one shown.
  EXPECT_EQ(Status(0), "[+4]");
  EXPECT_EQ(Status(1), "16");  // a thread of one shows its line count

  pane->Browser().SetCaret(0, false);
  Key(Qt::Key_Plus, Qt::ShiftModifier, "+");
  ASSERT_EQ(Rows().GetCount(), 7);
  // Row 3 is now a follow-up inside the unfolded thread, and such a row has length 0. The
  // collapsed row of the same thread has length 5 below.
  EXPECT_EQ(Rows().RowLength(3), 0);

  // Minus works from any article of the thread, here the fourth. That row vanishes with the fold,
  // so the caret has to land on the thread's own row, 0.
  pane->Browser().SetCaret(3, false);
  Key(Qt::Key_Minus, Qt::KeypadModifier, "-");
  EXPECT_EQ(Rows().GetCount(), 3);
  EXPECT_EQ(Rows().RowLength(0), 5);
  EXPECT_EQ(pane->Browser().GetCaret(), 0);

  // A thread of one and a collapsed row are left alone by a collapse.
  pane->Browser().SetCaret(1, false);
  Key(Qt::Key_Minus, Qt::NoModifier, "-");
  EXPECT_EQ(Rows().GetCount(), 3);
}

// The list and the article text read their thread keys alike: the keypad
// keys by key (Shift for every thread), the main keyboard by the character
// typed, and a typed character with Ctrl or Alt is a shortcut.
TEST(ThreadKeys, KeypadKeysByKeyTypedCharactersByText) {
  // A command of 0 means the key is not a thread key. Keypad minus counts even with empty text,
  // because the key decides there; Key_unknown with the text "+" counts because off the keypad
  // only the text decides, and Key_Plus with no text therefore gives 0.
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    const char* text;
    int command;
  } cases[] = {
      {Qt::Key_Plus, Qt::KeypadModifier, "+", CM_EXPAND_THREAD},
      {Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier, "+", CM_EXPAND_ALL_THREADS},
      {Qt::Key_Minus, Qt::KeypadModifier, "", CM_COLLAPSE_THREAD},
      {Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier, "-", CM_COLLAPSE_ALL_THREADS},
      {Qt::Key_Plus, Qt::ShiftModifier, "+", CM_EXPAND_THREAD},
      {Qt::Key_Minus, Qt::NoModifier, "-", CM_COLLAPSE_THREAD},
      {Qt::Key_unknown, Qt::NoModifier, "+", CM_EXPAND_THREAD},
      {Qt::Key_Plus, Qt::NoModifier, "", 0},
      {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "+", 0},
      {Qt::Key_Minus, Qt::AltModifier, "-", 0},
      {Qt::Key_Equal, Qt::NoModifier, "=", 0},
  };
  for (const Case& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
    EXPECT_EQ(ThreadCommandOfKey(event), c.command)
        << "key " << c.key << " text \"" << c.text << "\" modifiers " << c.mods.toInt();
  }
}

// Expanding or collapsing all threads is one renumbering of the rows, not
// one per thread: a group of thousands of threads stays quick.
TEST_F(ArticleListPaneTest, ExpandAndCollapseAllAreOneRefillThatKeepTheCaretsThread) {
  std::vector<int> threads;
  // The lengths run 1, 2, 3, 4 and repeat, so 200 threads hold 50 * 10 = 500 articles.
  for (int t = 0; t < 200; ++t) threads.push_back(1 + t % 4);
  Open(threads);
  ASSERT_EQ(Rows().GetCount(), 200);
  pane->Browser().SetCaret(101, false);
  // The caret's thread is remembered by its first article, because unfolding changes row numbers
  // but not article numbers. Before thread 101 come 25 * 10 + 1 = 251 articles.
  std::int32_t first = 0, end = 0;
  Rows().RowRange(101, first, end);

  Key(Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier, "+");
  EXPECT_EQ(pane->listChanges, 1);
  // With every thread unfolded there is one row for each article.
  EXPECT_EQ(Rows().GetCount(), List().GetCount());
  std::int32_t caretFirst = 0, caretEnd = 0;
  Rows().RowRange(pane->Browser().GetCaret(), caretFirst, caretEnd);
  EXPECT_EQ(caretFirst, first);

  // Thread 101 has 1 + 101 % 4 = 2 articles, so one row further down is still the same thread, and
  // collapsing has to bring the caret back to row 101.
  pane->Browser().SetCaret(pane->Browser().GetCaret() + 1, false);  // inside the thread
  Run(CM_COLLAPSE_ALL_THREADS);
  EXPECT_EQ(pane->listChanges, 2);
  EXPECT_EQ(Rows().GetCount(), 200);
  EXPECT_EQ(pane->Browser().GetCaret(), 101);
}

TEST_F(ArticleListPaneTest, EnterOnAnArticleWithoutBodyFollowsOnlineAutoView) {
  struct Case {
    int autoView;
    bool marked;
    bool shown;
  } cases[] = {{1, true, false}, {2, false, false}, {0, false, true}};
  Open({1, 1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.autoView);
    ParamTable::SetInt(kParamOnlineAutoView, c.autoView);
    // The first case leaves the article marked, and all cases share one group; without this the
    // second case would find that old mark.
    List().SetMarked(Rows().AllArticles(SetN(0u, true)), false);
    browser->calls.clear();
    pane->Browser().SetCaret(0, false);
    Run(CM_VIEW_ITEM);
    EXPECT_EQ(Rows().RowItem(0).marked != 0, c.marked);
    // The first operand guards the second: calls was cleared above, and back() on an empty vector
    // is undefined.
    EXPECT_EQ(!browser->shownArticles.empty() && browser->calls.back() == "show", c.shown);
    browser->shownArticles.clear();
  }
}

// The first run marks article 0 and moves the caret to 1. The second run, back on 0, takes the
// mark away and the caret stays.
TEST_F(ArticleListPaneTest, MarkForRetrievalSkipsOnlyWhenItMarks) {
  Open({1, 1, 1});
  pane->Browser().SetCaret(0, false);
  Run(CM_MARK_FOR_RETRIEVAL);
  EXPECT_TRUE(Rows().RowItem(0).marked);
  EXPECT_EQ(pane->Browser().GetCaret(), 1);

  pane->Browser().SetCaret(0, false);
  Run(CM_MARK_FOR_RETRIEVAL);
  EXPECT_FALSE(Rows().RowItem(0).marked);
  EXPECT_EQ(pane->Browser().GetCaret(), 0);
}

TEST_F(ArticleListPaneTest, WatchAndIgnoreToggleTheWholeThread) {
  // With both skips off the caret stays on row 0, so the repeated command meets the same thread
  // and undoes itself.
  ParamTable::SetInt(kParamBrowserWatchSkipsToNextUnread, 0);
  ParamTable::SetInt(kParamBrowserMarkSkipsToNextUnread, 0);
  Open({3, 2});
  pane->Browser().SetCaret(0, false);
  Run(CM_WATCH_THREAD);
  // The row reads 1 when watched, 2 when ignored and 0 when neither.
  EXPECT_EQ(Rows().RowItem(0).watch, 1);
  Run(CM_WATCH_THREAD);
  EXPECT_EQ(Rows().RowItem(0).watch, 0);
  Run(CM_IGNORE_THREAD);
  EXPECT_EQ(Rows().RowItem(0).watch, 2);
  Run(CM_IGNORE_THREAD);
  EXPECT_EQ(Rows().RowItem(0).watch, 0);
}

TEST_F(ArticleListPaneTest, DeletingACollapsedThreadDeletesEveryArticleOfIt) {
  Open({4, 2});
  pane->Browser().SetCaret(0, false);
  // The answer is queued before the command, because the question comes up while Run is still
  // executing.
  boxes.Answer({IDYES});
  Run(CM_DELETE_ARTICLE);
  // Of 4 + 2 articles the two of the second thread remain, still collapsed into one row.
  EXPECT_EQ(List().GetCount(), 2);
  EXPECT_EQ(Rows().GetCount(), 1);
  EXPECT_EQ(browser->calls.back(), "article!");
}

TEST_F(ArticleListPaneTest, ForwardNeedsAStoredBodyAndAnEmptyPaneEnablesNoArticleCommand) {
  Open({1});
  pane->Browser().SetCaret(0, false);
  EXPECT_FALSE(Enabled(CM_FORWARD_EMAIL));
  EXPECT_TRUE(Enabled(CM_FOLLOW_UP));

  // This pane is never given a list, which is what makes it empty.
  auto* empty = new ArticleListPane(browser.get());
  for (int id : {CM_VIEW_ITEM, CM_DELETE_ARTICLE, CM_EXPAND_ALL_THREADS, CM_FOLLOW_UP}) {
    CommandEnabler ce(id);
    // Find's result is used unchecked, so an id added to this list must have a table entry with an
    // enabler.
    empty->Commands().Find(id)->enabler(ce);
    EXPECT_FALSE(ce.IsEnabled()) << id;
  }
}

TEST_F(ArticleListPaneTest, SkipToNextUnreadGroupAsksAndMovesOnEvenOnNo) {
  Open({2, 1});
  boxes.Answer({IDNO});
  Run(CM_SKIP_NEXT_UNREAD_GROUP);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Mark all articles in the group read?");
  EXPECT_TRUE(Rows().RowItem(0).unread);
  EXPECT_EQ(browser->calls.back(), "next group!");
}

TEST_F(ArticleListPaneTest, NextUnreadWalksOnAndLeavesTheGroupAtTheEnd) {
  Open({1, 1});
  pane->Browser().SetCaret(0, false);
  Run(CM_SKIP_NEXT_UNREAD);
  EXPECT_EQ(pane->Browser().GetCaret(), 1);
  Run(CM_SKIP_NEXT_UNREAD);
  EXPECT_EQ(browser->calls.back(), "next group");
}

TEST_F(ArticleListPaneTest, DraggedColumnEdgesAreStoredForTheNextPane) {
  Open({1});
  pane->Header()->SetColumnPositions(std::vector<std::int16_t>{250, 600});
  // The edges are read back from the stored settings first, then from a second pane that picks
  // them up while it is being constructed.
  pane->ColumnsChanged();
  std::int16_t stored[2] = {0, 0};
  IniReadIntList("Browser", "ArticleListColumns", stored, 2);
  EXPECT_EQ(stored[0], 250);
  EXPECT_EQ(stored[1], 600);
  ArticleListPane next(browser.get());
  EXPECT_EQ(next.Header()->GetColumnPositions(), (std::vector<std::int16_t>{250, 600}));
}

TEST_F(ArticleListPaneTest, FindMovesToTheNextArticleWhoseSubjectHasTheText) {
  Open({1, 1, 1});
  pane->Browser().SetCaret(0, false);
  EXPECT_TRUE(pane->FindNext(false, "thread 2"));
  EXPECT_EQ(pane->Browser().GetCaret(), 2);
  // The search starts beyond the caret, so the article it stands on is not found again. The next
  // call passes true to search backwards, and its capitals show that case is ignored.
  EXPECT_FALSE(pane->FindNext(false, "thread 2"));
  EXPECT_TRUE(pane->FindNext(true, "THREAD 0"));
  EXPECT_EQ(pane->Browser().GetCaret(), 0);
}

TEST(ArticleRowPainterTest, AFollowUpIsIndentedToTheNestLimitAndClippedInANarrowColumn) {
  // A follow-up moves right by indent for each level, up to maxNest: 100 + 3 * 20 = 160, and depth
  // 9 counts as 6, giving 220. In the column ending at 200 that would be outside, so x stops at
  // 180, one step before the edge. A column 10 wide has no room for a step and x stays at left.
  struct Case {
    int left, right, depth, maxNest, indent;
    int x;
    bool clipped;
  } cases[] = {
      {100, 600, 3, 6, 20, 160, false},   // by depth
      {100, 600, 9, 6, 20, 220, false},   // no deeper than the limit
      {100, 200, 6, 6, 20, 180, true},    // narrow: ">> " at the last place
      {100, 110, 2, 6, 20, 100, true},    // narrower than one step: the column start
  };
  for (const Case& c : cases) {
    const auto place = ArticleRowPainter::PlaceFollowUp(c.left, c.right, c.depth, c.maxNest, c.indent);
    EXPECT_EQ(place.x, c.x) << c.depth << " " << c.right;
    EXPECT_EQ(place.clipped, c.clipped) << c.depth << " " << c.right;
  }
}

}  // namespace
