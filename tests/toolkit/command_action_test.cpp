// Menu items and tool-bar buttons that stand for commands: their state comes
// from the chain's enablers when the menu opens or on an idle step, and they
// run their command from the focus widget of their window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <vector>

#include "support/DialogTestKit.h"
#include "toolkit/CommandAction.h"
#include "toolkit/CommandHint.h"
#include "toolkit/IdleProcessor.h"

namespace {

constexpr int kOpen = 4321;
constexpr int kDelete = 4322;
constexpr int kOnline = 4332;
constexpr int kLayout = 4337;
// Nothing handles this id, so its item must come out disabled.
constexpr int kNobody = 4999;

// A control that can take the focus and has its own command table, so a command starting at the
// focus finds handlers here.
class Pane : public QLineEdit, public CommandTarget {
 public:
  explicit Pane(QWidget* parent) : QLineEdit(parent) {}
};

// Puts two sibling controls in a window, with the handlers on one of them. Whether a command is
// found then depends on which has the focus, and the flags below are what the enablers report.
class CommandActionTest : public testing::Test {
 protected:
  void SetUp() override {
    window = new QMainWindow;
    auto* central = new QWidget(window);
    auto* layout = new QVBoxLayout(central);
    pane = new Pane(central);
    other = new QLineEdit(central);
    layout->addWidget(pane);
    layout->addWidget(other);
    window->setCentralWidget(central);
    // Has no enabler, so the handler's presence alone makes the command available.
    pane->Commands().On(kOpen, [this](int id) { ran.push_back(id); });
    // The enabler reads canDelete whenever it is asked, so a test changes the item's state by
    // setting the flag and causing a refresh.
    pane->Commands().On(kDelete, [this](int id) { ran.push_back(id); },
                        [this](CommandEnabler& ce) { ce.Enable(canDelete); });
    pane->Commands().On(kOnline, [this](int) { online = !online; },
                        [this](CommandEnabler& ce) {
                          ce.Enable();
                          ce.SetCheck(online);
                        });
    // The handler does nothing; this entry is there for its enabler, which replaces the item's
    // text.
    pane->Commands().On(kLayout, [](int) {},
                        [](CommandEnabler& ce) {
                          ce.Enable();
                          ce.SetText("Window &Layout...\tCtrl+L");
                        });
    window->show();
    window->activateWindow();
    // Commands start from the window's focus widget, so the window has to be active before the
    // pane is given the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    pane->setFocus();
    testkit::Pump();
  }
  void TearDown() override { testkit::DeleteTopLevelWidgets(); }

  // The hint is the same text twice around a line feed, once for the status and once for the tip.
  // The owner is the parent that frees the action and the menu or bar that shows it.
  CommandAction* Item(QWidget* owner, int id, const char* text) {
    auto* a = new CommandAction(id, text, std::string(text) + "\n" + text, owner);
    owner->addAction(a);
    return a;
  }

  QMainWindow* window = nullptr;
  Pane* pane = nullptr;
  QLineEdit* other = nullptr;
  std::vector<int> ran;
  bool canDelete = false;
  bool online = false;
};

TEST_F(CommandActionTest, AMenuShowsWhatItsEnablersSayEachTimeItOpens) {
  QMenu* menu = window->menuBar()->addMenu("&Outbox");
  CommandAction* open = Item(menu, kOpen, "&Open Message");
  CommandAction* del = Item(menu, kDelete, "&Delete Selected Messages\tDel");
  CommandAction* onlineItem = Item(menu, kOnline, "&Online");
  CommandAction* layoutItem = Item(menu, kLayout, "Layout");
  CommandAction* nobody = Item(menu, kNobody, "Nobody");
  // Links the items added above to the menu's opening; from then on no test code refreshes them.
  BindMenuCommands(menu);

  // Unlike exec(), popup() returns at once, so the items can be checked while the menu is open.
  menu->popup(window->geometry().center());
  testkit::Pump();
  EXPECT_TRUE(open->isEnabled());
  EXPECT_FALSE(del->isEnabled());
  EXPECT_FALSE(nobody->isEnabled());
  // The item was not made checkable here: the enabler's SetCheck does that, even when the state is
  // false.
  EXPECT_TRUE(onlineItem->isCheckable());
  EXPECT_FALSE(onlineItem->isChecked());
  EXPECT_EQ(layoutItem->text(), "Window &Layout...\tCtrl+L");
  // Closed so that the next popup is a new opening, which is what asks the enablers again.
  menu->hide();

  canDelete = true;
  online = true;
  menu->popup(window->geometry().center());
  testkit::Pump();
  EXPECT_TRUE(del->isEnabled());
  EXPECT_TRUE(onlineItem->isChecked());
  menu->hide();
}

TEST_F(CommandActionTest, AnItemRunsItsCommandFromTheFocusWidgetOfItsWindow) {
  QMenu* menu = window->menuBar()->addMenu("&Outbox");
  CommandAction* open = Item(menu, kOpen, "&Open Message");
  // Triggered without opening the menu, so running a command does not depend on an earlier
  // refresh.
  open->trigger();
  // From another control the pane's command is out of reach.
  other->setFocus();
  testkit::Pump();
  open->trigger();
  // One entry for two triggers: the second began at the sibling, whose parents do not include the
  // pane.
  EXPECT_EQ(ran, std::vector<int>{kOpen});
}

TEST_F(CommandActionTest, ACheckedItemShowsTheEnablersStateAfterItRuns) {
  CommandAction* item = Item(window->menuBar()->addMenu("&File"), kOnline, "&Online");
  // Asks the enabler once so that the item is checkable. Qt itself then toggles such an item on a
  // trigger, which is why its state has to be set again after the command ran.
  item->Refresh();
  item->trigger();
  EXPECT_TRUE(online);
  EXPECT_TRUE(item->isChecked());
  // Even a handler that refuses to change leaves the item as the enabler says.
  pane->Commands().Remove(kOnline);
  pane->Commands().On(kOnline, [](int) {}, [](CommandEnabler& ce) {
    ce.Enable();
    ce.SetCheck(false);
  });
  item->trigger();
  EXPECT_FALSE(item->isChecked());
}

TEST_F(CommandActionTest, ToolBarButtonsFollowTheirEnablersOnIdle) {
  auto* bar = window->addToolBar("Tools");
  CommandAction* del = Item(bar, kDelete, "Delete");
  BindToolBarCommands(bar);
  // The bar makes its own button for the action, and the state has to reach that button, not just
  // the action.
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(del));
  ASSERT_NE(button, nullptr);
  // Run by hand, so the test does not wait for the application to fall idle.
  IdleProcessor::Instance().RunIdleStep();
  EXPECT_FALSE(button->isEnabled());
  canDelete = true;
  IdleProcessor::Instance().RunIdleStep();
  EXPECT_TRUE(button->isEnabled());
  // A real click on the button, which runs the command just because the step before enabled it.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(ran, std::vector<int>{kDelete});
  // The binding ends with the bar.
  delete bar;
  // If the binding were still there, this step would reach into the deleted bar.
  IdleProcessor::Instance().RunIdleStep();
}

TEST(CommandHintTest, AHintSplitsAtItsFirstLineFeed) {
  // hasTip tells a hint without a line feed from one with a tip. Later line feeds stay in the tip,
  // so "A\nB\nC" gives "A" and "B\nC".
  const struct {
    const char* hint;
    const char* status;
    const char* tip;
    bool hasTip;
  } cases[] = {
      {"Find text\nFind", "Find text", "Find", true},
      {"Subscribe", "Subscribe", "", false},
      {"A\nB\nC", "A", "B\nC", true},
      {"\nTip only", "", "Tip only", true},
      {"", "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hint);
    CommandHint parts = CommandHint::Split(c.hint);
    EXPECT_EQ(parts.status, c.status);
    EXPECT_EQ(parts.tip, c.tip);
    EXPECT_EQ(parts.hasTip, c.hasTip);
  }
  // Hints are kept below 200 bytes.
  EXPECT_EQ(CommandHint::Split(std::string(300, 'h')).status.size(), 199u);
}

TEST(CommandHintTest, AnActionTakesItsStatusAndTipFromTheHint) {
  CommandAction a(24351, "&Find...", "Find the specified text\nFind", nullptr);
  EXPECT_EQ(a.statusTip(), "Find the specified text");
  EXPECT_EQ(a.toolTip(), "Find");
  // The two parts are joined again with the line feed, giving the hint as it was passed in.
  EXPECT_EQ(HintOf(&a), "Find the specified text\nFind");
  EXPECT_EQ(CommandIdOf(&a), 24351);
  QAction plain("x");
  // An ordinary action yields 0, so 0 cannot serve as a command id.
  EXPECT_EQ(CommandIdOf(&plain), 0);
  // The picture of the command's id shows on buttons, not in menus.
  EXPECT_FALSE(a.icon().isNull());
  EXPECT_FALSE(a.isIconVisibleInMenu());
  // An id without a picture leaves the icon null instead of showing an empty one.
  CommandAction selectAll(4108, "Select &All", "", nullptr);
  EXPECT_TRUE(selectAll.icon().isNull());
}

TEST(CommandPictureTest, EveryToolBarCommandHasItsPicture) {
  for (int id : {4156, 4132, 4356, 4394, 4125, 4126, 4328, 4127, 4314, 4300, 4122, 4422, 4311, 4263, 24351,
                 24353, 4124, 4341, 4343, 4342, 4426, 4332, 4396}) {
    CommandAction button(id, "", "", nullptr);
    // A QIcon can be non-null and still draw nothing, for instance when its file cannot be read,
    // so the picture itself is asked for at 16 by 16.
    EXPECT_FALSE(button.icon().pixmap(16, 16).isNull()) << id;
  }
}

}  // namespace
