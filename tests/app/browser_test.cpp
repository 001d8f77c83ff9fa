// The browser window, its client and the pane framework, over small test
// panes, offscreen, with real key events.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QMdiArea>
#include <QMenu>
#include <QTest>

#include "app/BrowseWin.h"
#include "app/BrowseWinClient.h"
#include "app/BrowserCaption.h"
#include "app/LayoutInfo.h"
#include "app/MinMaxWin.h"
#include "app/PaneCommands.h"
#include "app/TabsWin.h"
#include "database/articles/GroupProps.h"
#include "foundation/ParamTable.h"
#include <QLineEdit>
#include <QVBoxLayout>
#include "support/ScriptedMessageBoxHost.h"
#include "support/TempDir.h"
#include "support/TestPanes.h"
#include "toolkit/BigEdit.h"
#include "toolkit/CommandChain.h"
#include "toolkit/HeaderWin.h"

namespace {

// Fixture in which every test starts from a fresh parameter table in its own temporary home, a
// reset default layout and a shown 800 x 600 workspace. Of the three test panes, index 0 holds the
// groups, 1 the article list and 2 the article. Message boxes land in `boxes`, where a test can
// read their text.
class BrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(home.Path().c_str());
    DefaultLayout::Reset();
    area = new QMdiArea;
    area->resize(800, 600);
    area->show();
    area->activateWindow();
    (void)QTest::qWaitForWindowActive(area);
  }
  // The workspace is deleted first and takes its browser windows with it, so no browser is alive
  // when the layout and the parameter table are reset.
  void TearDown() override {
    delete area;
    DefaultLayout::Reset();
    ParamTable::ResetForTesting();
  }
  // Returns null when OpenBrowser refuses, as it does once five browsers are open.
  BrowseWinClient* NewClient() {
    auto* w = OpenBrowser(area, MakeTestPanes);
    return w ? w->Client() : nullptr;
  }
  // The cast is unchecked: it holds because the clients here are built with MakeTestPanes.
  static TestPane* P(BrowseWinClient* c, int i) { return static_cast<TestPane*>(c->PaneAt(i)); }

  TempDir home;
  ScriptedMessageBoxHost boxes;
  QMdiArea* area = nullptr;
};

// The first browser opens while the frame is still hidden behind the
// splash: its default splitters are shares of the workspace as the frame
// will show it, not of the placeholder size of a workspace never laid out.
TEST_F(BrowserTest, ABrowserInAHiddenFrameSharesTheFramesWorkspace) {
  QWidget frame;
  auto* rows = new QVBoxLayout(&frame);
  // Without margins or a frame border the workspace fills the frame exactly, so the expected
  // splitters can be worked out from 1000 x 700 alone.
  rows->setContentsMargins(0, 0, 0, 0);
  auto* workspace = new QMdiArea;
  workspace->setFrameShape(QFrame::NoFrame);
  rows->addWidget(workspace);
  frame.resize(1000, 700);
  BrowseWin* browser = OpenBrowser(workspace, MakeTestPanes);
  ASSERT_NE(browser, nullptr);
  const LayoutInfo& layout = browser->Client()->Layout();
  ASSERT_EQ(layout.arrangement, 0);
  // The splitters sit at the halves: 1000 / 2 = 500 across and 700 / 2 = 350 down.
  EXPECT_EQ(layout.Position(0), 500);
  EXPECT_EQ(layout.Position(1), 350);
}

TEST_F(BrowserTest, ASelectionOpensTheGroupOnceAtTheNextIdleStep) {
  BrowseWinClient* c = NewClient();
  TestPane* list = P(c, 1);
  ASSERT_EQ(list->listsShown.size(), 1u);  // the set-up opens the first group at once
  // Three selections in a row without an idle step between them. Each replaces the one waiting, so
  // only row 3 may be opened.
  for (int row : {1, 2, 3}) {
    P(c, 0)->groupRow = row;
    c->GroupSelectionChanged(false, false, false);
  }
  EXPECT_EQ(list->listsShown.size(), 1u);
  c->IdleAction();
  // The second idle step must find nothing left to do: the count goes from 1 to 2, not to 3.
  c->IdleAction();
  ASSERT_EQ(list->listsShown.size(), 2u);
  // The test pane names a group by its row plus 100, so row 3 shows as 103.
  EXPECT_EQ(list->listsShown.back().name1, 103);
}

TEST_F(BrowserTest, ADeferredGroupOpenSurvivesAListChangeBeforeIdle) {
  BrowseWinClient* c = NewClient();
  // The group pane has to be the active one, since the test is about a list change that arrives
  // while the user is still there.
  c->SetActivePane(c->PaneAt(0));
  P(c, 0)->groupRow = 5;
  c->GroupSelectionChanged(false, false, false);
  // New headers arrive in the shown list: its browser reports a selection
  // change although the user is still in the group pane.
  c->ArticleSelectionChanged(false);
  c->IdleAction();
  ASSERT_EQ(P(c, 1)->listsShown.size(), 2u);
  EXPECT_EQ(P(c, 1)->listsShown.back().name1, 105);
}

TEST_F(BrowserTest, WithoutAutoOpenASelectionOpensNothing) {
  ParamTable::SetInt(kParamViewAutoOpenMode, 0);
  BrowseWinClient* c = NewClient();
  c->GroupSelectionChanged(false, false, false);
  c->IdleAction();
  // The one list counted is the set-up's own, which is opened even with auto open off.
  EXPECT_EQ(P(c, 1)->listsShown.size(), 1u);
  // A request left pending would open the group at some later idle step, so its absence is checked
  // as well.
  EXPECT_FALSE(c->GroupOpenPending());
}

TEST_F(BrowserTest, ZoomedTabMovesThroughThePaneOrderAndTheTabsFollow) {
  BrowseWinClient* c = NewClient();
  c->SetArrangement(1, 4);  // slots: article, groups, article list
  c->SetActivePane(c->PaneAt(2));
  c->CmZoomWindow();
  ASSERT_TRUE(c->IsZoomed());
  EXPECT_TRUE(c->Tabs()->isVisible());
  EXPECT_TRUE(P(c, 2)->ZoomButton()->IsZoomedLook());
  // The slots hold panes 2, 0 and 1 in that order, so the pane after the article is the group
  // pane, index 0.
  QTest::keyClick(c->ActivePane()->Body(), Qt::Key_Tab);
  EXPECT_EQ(c->ActivePane(), c->PaneAt(0));
  EXPECT_EQ(c->Tabs()->Selected(), 0);
  EXPECT_TRUE(c->PaneAt(0)->isVisible());
  EXPECT_FALSE(c->PaneAt(1)->isVisible());
  EXPECT_FALSE(c->PaneAt(2)->isVisible());
  // The zoomed pane takes the full width of the client and the height that remains below the tabs.
  EXPECT_EQ(c->PaneAt(0)->geometry(), QRect(0, c->Tabs()->height(), c->width(), c->height() - c->Tabs()->height()));
  // The key goes to the pane that Tab reached, which shows that the zoom can be left from a
  // different pane than the one it began on.
  QTest::keyClick(c->ActivePane()->Body(), Qt::Key_Z);
  EXPECT_FALSE(c->IsZoomed());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(c->PaneAt(i)->isVisible());
}

TEST_F(BrowserTest, TheZoomButtonZoomsItsPane) {
  BrowseWinClient* c = NewClient();
  MinMaxWin* button = c->PaneAt(1)->ZoomButton();
  // The click has to make pane 1 active as well as zoom it, because the zoom shows the active
  // pane.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(c->IsZoomed());
  EXPECT_EQ(c->ActivePane(), c->PaneAt(1));
  // Released outside: nothing.
  QTest::mousePress(button, Qt::LeftButton);
  QTest::mouseMove(button, QPoint(-20, -20));
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
  // The pane is still zoomed from the first click, and a press that ends outside must leave that
  // state alone.
  EXPECT_TRUE(c->IsZoomed());
}

TEST_F(BrowserTest, FocusMakesThePaneActiveAndItsHeaderLooksActive) {
  BrowseWinClient* c = NewClient();
  c->SetActivePane(c->PaneAt(2));
  EXPECT_TRUE(P(c, 2)->Header()->IsActive());
  // Activating a pane puts the keyboard focus in its edit control, not on the pane widget itself.
  EXPECT_TRUE(P(c, 2)->Edit()->hasFocus());
  c->SetActivePane(c->PaneAt(1));
  EXPECT_FALSE(P(c, 2)->Header()->IsActive());
  EXPECT_TRUE(P(c, 1)->Header()->IsActive());
}

TEST_F(BrowserTest, FindNextNeedsAFindAndReportsTheEnd) {
  BrowseWinClient* c = NewClient();
  TestPane* pane = P(c, 0);
  pane->rows = {"comp.lang", "alt.test", "comp.os", "misc"};
  c->SetActivePane(pane);
  // The body answers first: from the text control its own Find Next decides.
  EXPECT_EQ(CommandChain::TablesFrom(pane->Body()).front(), &pane->Edit()->Commands());
  // The queries start at the pane, not at its body, so the pane's own commands answer. Find Next
  // is disabled because no find text has been set yet.
  EXPECT_FALSE(CommandChain::Query(CM_FIND_NEXT, pane).IsEnabled());
  EXPECT_TRUE(CommandChain::Query(CM_FIND, pane).IsEnabled());
  pane->SetFindText("comp");
  ASSERT_TRUE(CommandChain::Execute(CM_FIND_NEXT, pane));
  // Rows 0 and 2 both contain "comp". The search starts past the current row, so it lands on 2.
  EXPECT_EQ(pane->caret, 2);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_TRUE(CommandChain::Execute(CM_FIND_NEXT, pane));
  // Nothing after row 2 matches and the search doesn't wrap to row 0: the caret stays and a
  // message box reports the end.
  EXPECT_EQ(pane->caret, 2);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Find Group");
  EXPECT_EQ(boxes.Boxes()[0].text, "No more groups contain \"comp\".");
}

TEST_F(BrowserTest, TheSampleItemShowsTheSampleSize) {
  BrowseWinClient* c = NewClient();
  c->SetActivePane(c->PaneAt(0));
  const CommandEnabler ce = CommandChain::Query(CM_SAMPLE_HEADERS);
  ASSERT_TRUE(ce.Text().has_value());
  // The expected text is built from the current setting, so the test holds whatever the sample
  // size is.
  EXPECT_EQ(*ce.Text(), "&Sample " + std::to_string(DefGroupProps::GetSampleSize()) +
                            " Headers from Selected Groups");
  ASSERT_TRUE(CommandChain::Execute(CM_SAMPLE_HEADERS));
  EXPECT_EQ(P(c, 0)->headerModes, std::vector<int>{2});
}

TEST_F(BrowserTest, ACaptionShowsTheGroupNameAsItIs) {
  BrowseWinClient* c = NewClient();
  // A name full of characters that Qt could read as markup, as a menu mnemonic or as the modified
  // mark.
  P(c, 1)->groupName = "alt.<b>x</b>&y[*]";
  c->UpdateCaption();
  // Only one browser is open, so the first sub-window is the one that holds this client.
  auto* win = static_cast<BrowseWin*>(c->parentWidget()->parentWidget() ? area->subWindowList().front() : nullptr);
  ASSERT_NE(win, nullptr);
  // The placeholder of the modified mark is doubled so it shows literally.
  EXPECT_EQ(win->windowTitle(), QStringLiteral("alt.<b>x</b>&y[*][*]"));
  // An ampersand left single would turn "&y" into the shortcut Alt+Y in a menu.
  EXPECT_TRUE(QKeySequence::mnemonic(CaptionMenuText(win->windowTitle())).isEmpty());
  P(c, 1)->groupName.clear();
  c->UpdateCaption();
  EXPECT_EQ(win->windowTitle(), QStringLiteral("No Groups"));
}

TEST_F(BrowserTest, FiveBrowsersAtMostAndTheLastStaysOpen) {
  BrowseWin* first = OpenBrowser(area, MakeTestPanes);
  // A single browser may have no close item or a disabled one; the condition accepts both.
  EXPECT_FALSE(first->CloseItem() && first->CloseItem()->isEnabled());
  EXPECT_FALSE(first->close());
  // Four more make five, the limit, so the next call has to return null and show the message.
  for (int i = 0; i < 4; ++i) ASSERT_NE(OpenBrowser(area, MakeTestPanes), nullptr);
  EXPECT_TRUE(first->CloseItem()->isEnabled());
  EXPECT_EQ(OpenBrowser(area, MakeTestPanes), nullptr);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Sorry.  Marivel cannot open more than 5 Newsgroup windows at a time.");
  EXPECT_EQ(BrowseWin::Count(), 5);
}

TEST_F(BrowserTest, TheLastFocusedBrowserIsForgottenWhenItGoes) {
  BrowseWin* first = OpenBrowser(area, MakeTestPanes);
  BrowseWin* second = OpenBrowser(area, MakeTestPanes);
  second->Client()->SetActivePane(second->Client()->PaneAt(1));
  second->Client()->PaneAt(1)->setFocus();
  // Focus changes arrive as events, which must be processed before LastFocused is read.
  QApplication::processEvents();
  ASSERT_EQ(BrowseWin::LastFocused(), second);
  // The focus leaves the browsers, then the last focused one goes.
  QLineEdit outside;
  outside.show();
  outside.activateWindow();
  outside.setFocus();
  QApplication::processEvents();
  delete second;
  // The pointer must not outlive its window, and it becomes null instead of moving on to the
  // browser that remains.
  EXPECT_EQ(BrowseWin::LastFocused(), nullptr);
  EXPECT_EQ(BrowseWin::Count(), 1);
  EXPECT_FALSE(first->CloseItem()->isEnabled());
}

}  // namespace
