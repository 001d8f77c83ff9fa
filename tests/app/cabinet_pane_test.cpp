// The group pane over a real group database: which list it starts on,
// cycling the lists, the next group with unread articles, the row texts.
#include <gtest/gtest.h>

#include "app/CabinetPane.h"
#include "database/articles/ArticleList.h"
#include "foundation/ParamTable.h"
#include "support/ListPaneFixture.h"
#include "toolkit/ListBrowser.h"

namespace {

class CabinetPaneTest : public ListPaneTest {
 protected:
  // The pane is a child of the fixture's browser, which deletes it, so a test may make several.
  // Set the initial view before the call: the pane picks its list while it is being made.
  CabinetPane* Make() {
    auto* pane = new CabinetPane(browser.get());
    pane->resize(300, 300);
    return pane;
  }
};

TEST_F(CabinetPaneTest, StartsOnTheListOfInitialViewCappedAtNewGroups) {
  // Lists are numbered 0 for all groups, 1 for subscribed and 2 for new. A larger setting such as
  // 7 ends up on 2.
  for (auto [setting, shown] : {std::pair{0, 0}, {1, 1}, {7, 2}}) {
    ParamTable::SetInt(kParamViewInitialView, setting);
    EXPECT_EQ(Make()->ShownList(), shown) << setting;
  }
}

// Built directly on the database fixture, so that no group is present.
class CabinetPaneEmptyTest : public GroupDbTest {};

TEST_F(CabinetPaneEmptyTest, AnEmptyGroupDatabaseStartsOnAllGroups) {
  ParamTable::SetInt(kParamViewInitialView, 2);
  QWidget parent;
  CabinetPane pane(&parent);
  EXPECT_EQ(pane.ShownList(), 0);
}

TEST_F(CabinetPaneTest, AClickOnTheHeaderCyclesAllSubscribedNew) {
  ParamTable::SetInt(kParamViewInitialView, 0);
  CabinetPane* pane = Make();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    pane->ColumnClicked(0);
    seen.push_back(pane->ShownList());
  }
  // From list 0 the first click leads to 1; after 2 the cycle wraps to 0 and goes on.
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
}

TEST_F(CabinetPaneTest, NextUnreadGroupTakesTheClickedGroupFirstAndBeepsAtTheEnd) {
  ParamTable::SetInt(kParamViewInitialView, 0);
  Fill(1, {2});
  Fill(2, {1});
  CabinetPane* pane = Make();
  // The first call stays on the clicked row 1, the second moves to row 2, and the third finds
  // nothing, returns false and leaves the caret where it is.
  pane->Browser().SetCaret(1, true);  // a click: the group itself comes first
  EXPECT_TRUE(pane->NextUnreadGroup(true, false));
  EXPECT_EQ(pane->Browser().GetCaret(), 1);
  EXPECT_TRUE(pane->NextUnreadGroup(true, false));
  EXPECT_EQ(pane->Browser().GetCaret(), 2);
  EXPECT_EQ(browser->calls.back(), "group open caret");
  EXPECT_FALSE(pane->NextUnreadGroup(true, false));
  EXPECT_EQ(pane->Browser().GetCaret(), 2);
}

TEST_F(CabinetPaneTest, RowTextsShowTheUnreadCountAndWithShowUidTheGroupsIdentity) {
  ParamTable::SetInt(kParamViewInitialView, 0);
  Fill(2, {3});
  CabinetPane* plain = Make();
  const CabinetItem item = plain->ShownView().GetCabinet().GetItem(2);
  EXPECT_EQ(plain->CountText(item), "3");
  EXPECT_EQ(plain->NameText(2, item), "comp.lang");
  // A group without unread articles shows an empty text, not "0".
  EXPECT_EQ(plain->CountText(plain->ShownView().GetCabinet().GetItem(0)), "");

  ParamTable::SetInt(kParamDebuggingShowUID, 1);
  CabinetPane* withUid = Make();
  const std::string name = withUid->NameText(2, item);
  // The name is followed by one blank and eight more characters.
  ASSERT_EQ(name.size(), std::string("comp.lang ").size() + 8);
  EXPECT_EQ(name.substr(0, 10), "comp.lang ");
}

}  // namespace
