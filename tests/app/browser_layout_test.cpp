// A real browser over a real group database resized as tiling and small
// main windows resize it: every pane keeps its share, and the article
// list's Date column keeps its text whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/AppWiring.h"
#include "app/ArticleRowPainter.h"
#include "app/BrowseWin.h"
#include "app/BrowseWinClient.h"
#include "app/BrowserMetrics.h"
#include "app/LayoutInfo.h"
#include "app/Margin.h"
#include "app/Pane.h"
#include "database/articles/Article.h"
#include "foundation/IniAccess.h"
#include "support/ListPaneFixture.h"
#include "toolkit/HeaderWin.h"

namespace {

class BrowserLayoutTest : public ListPaneTest {
 protected:
  void SetUp() override {
    ListPaneTest::SetUp();
    docMgr.Register(std::make_unique<ArticleIndexEntry>());  // for the article pane
    DefaultLayout::Reset();
    Fill(0, {3, 1, 2, 1});
    area = new QMdiArea;
    area->resize(1000, 700);
    area->show();
    (void)QTest::qWaitForWindowExposed(area);
    browser = OpenBrowser(area, &MakeRealBrowserPanes);
    ASSERT_NE(browser, nullptr);
    client = browser->Client();
    List().ShowArticleList(ListOf(0), false);
  }
  void TearDown() override {
    delete area;
    DefaultLayout::Reset();
    ListPaneTest::TearDown();
  }
  // A real resize of the browser window, as tiling does it.
  void ResizeBrowser(QSize size) {
    browser->showNormal();
    browser->resize(size);
    QApplication::processEvents();
  }
  ArticleListPane& List() { return *dynamic_cast<ArticleListPane*>(client->PaneAt(1)); }
  QRect PaneRect(int pane) const { return client->PaneAt(pane)->geometry(); }

  QMdiArea* area = nullptr;
  BrowseWin* browser = nullptr;
  BrowseWinClient* client = nullptr;
};

TEST_F(BrowserLayoutTest, ATiledBrowserKeepsEveryPaneInItsShare) {
  ResizeBrowser(QSize(500, 700));  // two browsers side by side
  const int width = client->width(), height = client->height();
  ASSERT_LT(width, 500);
  for (int arrangement = 0; arrangement < 6; ++arrangement) {
    SCOPED_TRACE(arrangement);
    client->SetArrangement(arrangement, 0);
    for (int pane = 0; pane < 3; ++pane)
      EXPECT_TRUE(PaneRect(pane).width() > 0 && PaneRect(pane).height() > 0) << pane;
  }
  // Side by side over the article: the group pane and the list share the
  // width half and half, as they share the workspace.
  client->SetArrangement(0, 0);
  EXPECT_NEAR(PaneRect(0).width(), PaneRect(1).width(), kFrameThickness + 1);
  EXPECT_NEAR(PaneRect(0).height(), height / 2, kFrameThickness + 1);
  // Three columns: a third each.
  client->SetArrangement(4, 0);
  for (int pane = 0; pane < 3; ++pane) EXPECT_NEAR(PaneRect(pane).width(), width / 3, 3 * kFrameThickness) << pane;
  // The stored positions are those of the workspace, whatever the size.
  EXPECT_EQ(client->Layout().Position(0), static_cast<int>(area->viewport()->width() * 33 / 100));
  // Larger than the workspace: the panes take the stored pixels as they are.
  ResizeBrowser(QSize(1400, 900));
  EXPECT_EQ(PaneRect(0).width(), client->Layout().Position(0));
}

TEST_F(BrowserLayoutTest, ASplitterDraggedInASmallBrowserStaysWhereItWasDropped) {
  ResizeBrowser(QSize(400, 500));
  client->SetArrangement(0, 0);
  Margin* bar = client->MarginAt(0);
  const int before = bar->x();
  auto send = [&](QEvent::Type type, int x) {
    const QPointF local(x, 5);
    QMouseEvent event(type, local, bar->mapToGlobal(local), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
  };
  send(QEvent::MouseButtonPress, 2);
  send(QEvent::MouseMove, 62);
  send(QEvent::MouseButtonRelease, 62);
  EXPECT_EQ(bar->x(), before + 60);
  EXPECT_EQ(PaneRect(0).width(), before + 60);
  EXPECT_GT(PaneRect(1).width(), 0);
  // Stored as pixels of the workspace: more than what shows here.
  EXPECT_GT(client->Layout().Position(0), before + 60);
}

TEST_F(BrowserLayoutTest, TheDateColumnShowsWholeInThreeColumnsAndTheStoredEdgesStay) {
  ArticleListPane& list = List();
  HeaderWin& header = *list.Header();
  const std::vector<std::int16_t> storedEdges = header.GetColumnPositions();
  ASSERT_EQ(storedEdges[1], 700);
  client->SetArrangement(4, 0);
  QApplication::processEvents();
  const int dateWidth = list.Painter().DateColumnWidth();
  ASSERT_GT(dateWidth, 0);
  ASSERT_LT(header.width(), 70 * header.AveCharWidth());  // narrower than the stored Date edge
  const int shownDate = header.GetColumnPixelPositions()[2];
  EXPECT_LE(shownDate + dateWidth, header.width());
  EXPECT_LE(shownDate + dateWidth, list.Browser().viewport()->width());
  EXPECT_EQ(list.Painter().Columns()[2], shownDate);
  // The Subject column takes what is left.
  EXPECT_EQ(list.Painter().Columns()[1], header.GetColumnPixelPositions()[1]);
  EXPECT_GT(shownDate - list.Painter().Columns()[1], 0);
  // What is stored does not move with the size.
  EXPECT_EQ(header.GetColumnPositions(), storedEdges);
  std::int16_t stored[2] = {-5, -5};
  IniReadIntList("Browser", "ArticleListColumns", stored, 2);
  EXPECT_EQ(stored[0], -5) << "nothing written";

  // In a wide pane the Date column is where it was stored.
  client->SetArrangement(1, 0);
  ResizeBrowser(QSize(2000, 700));
  EXPECT_EQ(header.GetColumnPixelPositions()[2], 700 * header.AveCharWidth() / 10);
}

}  // namespace
