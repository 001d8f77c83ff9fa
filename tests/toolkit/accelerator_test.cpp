// Keys become commands through the one application filter: from the focused
// widget outward, the innermost table that knows the key decides.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/DialogTestKit.h"
#include "toolkit/AcceleratorFilter.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandChain.h"

namespace {

// Each command has its own id, so the ids recorded in `ran` show which table entry was used.
constexpr int kOuterCommand = 4101;
constexpr int kInnerCommand = 4102;
constexpr int kTabCommand = 4103;
constexpr int kDisabledCommand = 4104;

// A level of the chain with its own commands and keys.
class Level : public QWidget, public CommandTarget, public AcceleratorTarget {
 public:
  explicit Level(QWidget* parent = nullptr) : QWidget(parent) {}
};

// A window level holds a pane level and the edit `outside`; the pane holds the edit `inPane`. Both
// levels bind Ctrl+K, but to different commands, so the recorded id tells which level decided. The
// handlers append to `ran`, which starts empty because every test gets a new fixture.
class AcceleratorTest : public testing::Test {
 protected:
  void SetUp() override {
    // The window has no parent widget to delete it. The pane, the edits and the layouts belong to
    // it through Qt's parent links.
    window = new Level;
    auto* layout = new QVBoxLayout(window);
    pane = new Level(window);
    auto* paneLayout = new QVBoxLayout(pane);
    inPane = new QLineEdit(pane);
    paneLayout->addWidget(inPane);
    outside = new QLineEdit(window);
    layout->addWidget(pane);
    layout->addWidget(outside);
    window->Accelerators().Add(Qt::Key_K, Qt::ControlModifier, kOuterCommand);
    pane->Accelerators().Add(Qt::Key_K, Qt::ControlModifier, kInnerCommand);
    // The window handles these three commands and the pane only its own, so a command found in the
    // pane's table may still have to travel outward to its handler.
    for (int id : {kOuterCommand, kTabCommand, kDisabledCommand})
      window->Commands().On(id, [this](int ran) { this->ran.push_back(ran); });
    pane->Commands().On(kInnerCommand, [this](int ran) { this->ran.push_back(ran); });
    window->show();
    window->activateWindow();
    // Keyboard focus needs an active window, so the tests must not send keys before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }
  void TearDown() override { testkit::DeleteTopLevelWidgets(); }

  void Focus(QWidget* w) {
    w->setFocus(Qt::OtherFocusReason);
    testkit::Pump();
    // A failed ASSERT leaves only this helper; the calling test goes on, with the failure
    // recorded.
    ASSERT_EQ(QApplication::focusWidget(), w);
  }

  Level* window = nullptr;
  Level* pane = nullptr;
  QLineEdit* inPane = nullptr;
  QLineEdit* outside = nullptr;
  std::vector<int> ran;
};

TEST_F(AcceleratorTest, TheInnermostLevelThatKnowsTheKeyDecides) {
  Focus(inPane);
  QTest::keyClick(inPane, Qt::Key_K, Qt::ControlModifier);
  Focus(outside);
  QTest::keyClick(outside, Qt::Key_K, Qt::ControlModifier);
  // The first press gives only the pane's command: the window's entry for the same key does not
  // run as well. The second press starts outside the pane, so the window's entry is the first one
  // met.
  EXPECT_EQ(ran, (std::vector<int>{kInnerCommand, kOuterCommand}));
  // Found keys are eaten: the edits saw nothing.
  EXPECT_TRUE(inPane->text().isEmpty());
}

TEST_F(AcceleratorTest, TabReachesATableBeforeTheFocusMoves) {
  // The key is in the pane's table while the handler is on the window, so finding the key and
  // finding the handler can end at different levels.
  pane->Accelerators().Add(Qt::Key_Tab, Qt::NoModifier, kTabCommand);
  Focus(inPane);
  QTest::keyClick(inPane, Qt::Key_Tab);
  EXPECT_EQ(ran, std::vector<int>{kTabCommand});
  EXPECT_EQ(QApplication::focusWidget(), inPane);
  // Shift+Tab is a key of its own, and without a table entry it moves the focus.
  QTest::keyClick(inPane, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(ran.size(), 1u);
  // The pane's entry is for Tab without modifiers, so it does not match here and Qt's own focus
  // change goes ahead.
  EXPECT_NE(QApplication::focusWidget(), inPane);
}

TEST_F(AcceleratorTest, AnUnavailableCommandsKeyRunsNothingAndIsEaten) {
  window->Accelerators().Add(Qt::Key_X, Qt::NoModifier, kDisabledCommand);
  // SetUp gave this id a handler that is always available. It is removed so that the one added
  // next, whose update function disables the command, is the only one.
  window->Commands().Remove(kDisabledCommand);
  window->Commands().On(kDisabledCommand, [this](int id) { ran.push_back(id); },
                        [](CommandEnabler& ce) { ce.Enable(false); });
  window->Accelerators().Add(Qt::Key_Y, Qt::NoModifier, 4999);  // no handler anywhere
  Focus(outside);
  // x belongs to a disabled command and y to one without a handler: both are eaten without running
  // anything. z is in no table and reaches the edit, so the text is "z" and not "xyz".
  QTest::keyClicks(outside, "xyz");
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(outside->text(), "z");
}

TEST_F(AcceleratorTest, ATableKeyWinsOverQtsOwnShortcut) {
  int shortcutRuns = 0;
  auto* action = new QAction(window);
  // The same key as the window's table entry, so exactly one of the two may act on it.
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
  window->addAction(action);
  QObject::connect(action, &QAction::triggered, [&] { ++shortcutRuns; });
  Focus(outside);
  QTest::keyClick(outside, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(shortcutRuns, 0);
  EXPECT_EQ(ran, std::vector<int>{kOuterCommand});
  // A key no table has is left to Qt.
  action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
  QTest::keyClick(outside, Qt::Key_J, Qt::ControlModifier);
  // This also proves that the action works, so the count of 0 above came from the table and not
  // from a shortcut that could never fire.
  EXPECT_EQ(shortcutRuns, 1);
}

TEST_F(AcceleratorTest, ADialogDoesNotTranslateItsOwnersKeys) {
  // With Ctrl+K from SetUp, the window now binds both keys pressed below. Either would record
  // kOuterCommand if the search went on from the dialog to its parent.
  window->Accelerators().Add(Qt::Key_Return, Qt::NoModifier, kOuterCommand);
  for (bool modal : {true, false}) {
    SCOPED_TRACE(modal ? "modal" : "modeless");
    // The dialog is on the stack although it has a parent: its destructor takes it out of the
    // window's children at the end of each round, so it is not deleted twice.
    QDialog dialog(window);
    dialog.setModal(modal);
    auto* edit = new QLineEdit(&dialog);
    auto* ok = new QPushButton("OK", &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(edit);
    layout->addWidget(ok);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Focus(edit);
    QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Return);  // the dialog's own: it accepts
    EXPECT_TRUE(ran.empty());
    // Return reached the default button, whose click accepts the dialog. An eaten key would have
    // left the result at Rejected.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
}

TEST_F(AcceleratorTest, ADialogsOwnTableWorksInsideIt) {
  QDialog dialog(window);
  auto* edit = new QLineEdit(&dialog);
  (new QVBoxLayout(&dialog))->addWidget(edit);
  AcceleratorTable keys;
  keys.Add(Qt::Key_K, Qt::ControlModifier, kOuterCommand);
  AttachAcceleratorTable(&dialog, &keys);
  CommandTable commands;
  // The window also handles kOuterCommand and records it as 4101. Recording the negated id here
  // makes -4101 proof that the dialog's own handler ran.
  commands.On(kOuterCommand, [this](int id) { ran.push_back(-id); });
  AttachCommandTable(&dialog, &commands);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  Focus(edit);
  QTest::keyClick(edit, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(ran, std::vector<int>{-kOuterCommand});
}

TEST_F(AcceleratorTest, AFailingCommandGoesToTheErrorHandlerAndTheKeyIsEaten) {
  testkit::ErrorRecorder errors;
  window->Accelerators().Add(Qt::Key_F3, Qt::NoModifier, 4105);
  // Qt does not support exceptions passing through its event dispatch, so the throw has to be
  // caught and reported before it gets there.
  window->Commands().On(4105, [](int) { throw std::runtime_error("Unable to find \"x\"."); });
  Focus(outside);
  QTest::keyClick(outside, Qt::Key_F3);
  EXPECT_EQ(errors.texts, std::vector<std::string>{"Unable to find \"x\"."});
  // The next key is translated as before.
  QTest::keyClick(outside, Qt::Key_K, Qt::ControlModifier);
  // The failed command recorded nothing, so the only entry comes from the key pressed after it.
  EXPECT_EQ(ran, std::vector<int>{kOuterCommand});
}

TEST(AcceleratorTableTest, KeysCompareByKeyAndTheFourModifiers) {
  AcceleratorTable table;
  table.Add(Qt::Key_Delete, Qt::ShiftModifier, 24322);
  // Qt delivers Shift+Tab as Key_Backtab, so this entry must also be found under that key, as
  // checked below.
  table.Add(Qt::Key_Tab, Qt::ShiftModifier, 7);
  table.Add(Qt::Key_Delete, Qt::ShiftModifier, 1);  // a second entry for the key is ignored
  // The keypad flag is left out of the comparison, while an extra Control makes it a different
  // key. The value 24322 and not 1 shows that the first entry was kept.
  EXPECT_EQ(table.Find(Qt::Key_Delete, Qt::ShiftModifier | Qt::KeypadModifier), 24322);
  EXPECT_EQ(table.Find(Qt::Key_Delete, Qt::NoModifier), std::nullopt);
  EXPECT_EQ(table.Find(Qt::Key_Delete, Qt::ShiftModifier | Qt::ControlModifier), std::nullopt);
  EXPECT_EQ(table.Find(Qt::Key_Backtab, Qt::ShiftModifier), 7);
  table.Remove(Qt::Key_Delete, Qt::ShiftModifier);
  // Nothing is left after one Remove, so the ignored second entry does not come to light once the
  // first is gone.
  EXPECT_EQ(table.Find(Qt::Key_Delete, Qt::ShiftModifier), std::nullopt);
}

}  // namespace
