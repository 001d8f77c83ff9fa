// The task manager's questions as the user sees them: the password dialog,
// the online error dialog with and without its question, and the window
// shown while the sockets session is made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "foundation/ParamTable.h"
#include "online/DialogTaskMgrHost.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrDialogs.h"
#include "support/TempDir.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

using namespace testkit;

// These tests answer dialogs that block their caller. WhenOpen queues a script first, the host
// call then opens a modal dialog, and the script runs inside that dialog's event loop, checks what
// is shown and clicks a button, which lets the call return its answer. The fixture gives each test
// its own settings directory and a visible main window as the host's parent. The connect window
// does not block, so its test drives it directly without a script.
QDialog* OpenDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

QPushButton* Button(QDialog* dialog, const QString& text) {
  for (QPushButton* b : dialog->findChildren<QPushButton*>())
    if (b->text() == text) return b;
  return nullptr;
}

// Labels without text are skipped, and button captions are added after the label texts, so Shows
// finds a button such as "Help" as well as a message.
std::vector<QString> Texts(QDialog* dialog) {
  std::vector<QString> texts;
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (!l->text().isEmpty()) texts.push_back(l->text());
  for (QPushButton* b : dialog->findChildren<QPushButton*>()) texts.push_back(b->text());
  return texts;
}

// The match is exact and includes the ampersand that marks a shortcut key: "&No" is found, "No" is
// not.
bool Shows(QDialog* dialog, const QString& text) {
  for (const QString& t : Texts(dialog))
    if (t == text) return true;
  return false;
}

// Runs `script` on the modal dialog once it is up.
void WhenOpen(std::function<void(QDialog*)> script) {
  // Queue this before the blocking call, because nothing after that call runs until the dialog
  // closes. The lambda holds a copy of the script, since WhenOpen has returned by the time the
  // timer fires.
  QTimer::singleShot(0, [script] {
    Pump();
    QDialog* dialog = OpenDialog();
    ASSERT_NE(dialog, nullptr);
    script(dialog);
  });
}

class TaskMgrDialogsTest : public testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.Path().c_str());
    main_.show();
  }
  void TearDown() override {
    main_.hide();
    DeleteTopLevelWidgets(&main_);
    ParamTable::ResetForTesting();
  }
  TempDir dir_;
  QWidget main_;
  // Declared after main_ because it takes that window's address, so it is also destroyed before
  // it.
  DialogTaskMgrHost host_{&main_};
};

TEST_F(TaskMgrDialogsTest, ThePasswordDialogGivesTheTypedPasswordAndTheRememberBox) {
  struct Case {
    bool check;
    const char* button;
    bool answered;
  };
  // The third case types a password and ticks the box before cancelling, so it proves that
  // filled-in fields do not count as an answer.
  for (const Case c : {Case{true, "OK", true}, Case{false, "OK", true}, Case{true, "Cancel", false}}) {
    SCOPED_TRACE(testing::Message() << c.check << c.button);
    WhenOpen([&](QDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Server Authorization Password");
      EXPECT_TRUE(Shows(dialog, "&Please enter your password:"));
      EXPECT_TRUE(Shows(dialog, "Help"));
      auto* edit = dialog->findChild<QLineEdit*>();
      ASSERT_NE(edit, nullptr);
      EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
      edit->setFocus();
      Type(edit, "Pw9");
      auto* box = dialog->findChild<QCheckBox*>();
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->text(), "&Remember password between sessions");
      if (c.check) Click(box);
      Click(Button(dialog, c.button));
    });
    // The starting values differ from what the script enters, so "Pw9" can only have come from the
    // dialog. After Cancel neither variable is checked.
    std::string password = "old";
    bool remember = false;
    EXPECT_EQ(host_.AskPassword(password, remember), c.answered);
    if (c.answered) {
      EXPECT_EQ(password, "Pw9");
      EXPECT_EQ(remember, c.check);
    }
  }
}

TEST_F(TaskMgrDialogsTest, ARememberedPasswordIsStoredAndNotAskedAgain) {
  TaskMgr mgr(host_);
  // One script serves one dialog. The second GetPassword below has none queued, so a dialog there
  // would wait with nobody to answer it.
  WhenOpen([&](QDialog* dialog) {
    Type(dialog->findChild<QLineEdit*>(), "keep");
    Click(dialog->findChild<QCheckBox*>());
    Click(Button(dialog, "OK"));
  });
  std::string password;
  ASSERT_TRUE(mgr.GetPassword(password));
  EXPECT_EQ(password, "keep");
  EXPECT_EQ(ParamTable::GetInt(kParamProfileSavePassword), 1);
  EXPECT_EQ(ParamTable::GetPassword(kParamProfilePassword), "keep");
  mgr.ForgetPassword();
  ASSERT_TRUE(mgr.GetPassword(password));  // read from the settings, no dialog
  EXPECT_EQ(password, "keep");
}

TEST_F(TaskMgrDialogsTest, TheErrorDialogShowsWhenAndReasonAndAsksOnlyWhenTasksRemain) {
  struct Case {
    bool ask;
    const char* button;
    bool stop;
  };
  // Without the question there is only OK and the result is false. With it, "&Yes" gives true and
  // "&No" gives false.
  for (const Case c : {Case{false, "OK", false}, Case{true, "&Yes", true}, Case{true, "&No", false}}) {
    SCOPED_TRACE(c.button);
    WhenOpen([&](QDialog* dialog) {
      EXPECT_EQ(dialog->windowTitle(), "Marivel");
      EXPECT_TRUE(Shows(dialog, "Sorry!"));
      EXPECT_TRUE(Shows(dialog, "An online error occurred."));
      EXPECT_TRUE(Shows(dialog, "When:"));
      EXPECT_TRUE(Shows(dialog, "Reason:"));
      // The ampersand in the server name must reach the label unchanged, neither doubled nor
      // dropped as a shortcut mark.
      EXPECT_TRUE(Shows(dialog, "Connecting to server news & co."));
      EXPECT_TRUE(Shows(dialog, "Operation timed out."));
      EXPECT_EQ(Shows(dialog, "Stop the remaining tasks?"), c.ask);
      EXPECT_EQ(Button(dialog, "OK") != nullptr, !c.ask);
      EXPECT_EQ(Button(dialog, "&No") != nullptr, c.ask);
      Click(Button(dialog, c.button));
    });
    EXPECT_EQ(host_.ShowTaskError("Connecting to server news & co.", "Operation timed out.", c.ask), c.stop);
  }
}

TEST_F(TaskMgrDialogsTest, TheConnectWindowStaysUntilTheSessionIsMadeAndHoldsTheMainWindow) {
  // This call returns while the window is still up, so the checks follow it in plain order.
  host_.ShowConnectWindow(true);
  ConnectDlg* window = host_.ConnectWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->Window(), nullptr);
  EXPECT_TRUE(window->Window()->isVisible());
  EXPECT_EQ(window->Window()->windowTitle(), "Marivel");
  EXPECT_TRUE(Shows(window->Window(), "Loading winsock driver.  Please wait..."));
  // The main window is disabled for as long as the connect window is shown, and hiding that window
  // must enable it again.
  EXPECT_FALSE(main_.isEnabled());
  CloseBox(window->Window());
  Pump();
  ASSERT_NE(window->Window(), nullptr) << "the close box does nothing";
  host_.ShowConnectWindow(false);
  EXPECT_EQ(host_.ConnectWindow(), nullptr);
  EXPECT_TRUE(main_.isEnabled());
}

}  // namespace
