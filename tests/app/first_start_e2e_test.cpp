// The program's first start in an empty home directory, as the user meets
// it: the real entry of the program with its Qt hooks and its event loop,
// the splash, the setup dialog filled in with keys and clicks, the offer to
// go online answered in the real message box, and the group list of the
// private news server in the group pane; then a second start, and leaving
// the setup by its Exit button.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "app/NewsReaderApp.h"
#include "app/NewsReaderMainWin.h"
#include "app/ProgramEntry.h"
#include "app/QtHooks.h"
#include "app/SplashScreen.h"
#include "app/e2e/GroupPaneNames.h"
#include "app/e2e/UserScript.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupFile.h"
#include "foundation/ParamTable.h"
#include "online/TaskMgr.h"
#include "platform/PrivateProfile.h"
#include "support/TempDir.h"
#include "support/TestServers.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

using testkit::Click;
using testkit::Type;

const std::vector<std::string> kServerGroups{"test.alpha", "test.beta", "test.binary", "test.empty",
                                             "test.post"};

QWidget* ActiveModal() { return QApplication::activeModalWidget(); }

// The setup dialog, up and active.
QDialog* SetupDialog() {
  auto* dialog = qobject_cast<QDialog*>(ActiveModal());
  if (!dialog || qobject_cast<QMessageBox*>(dialog) || !dialog->isVisible()) return nullptr;
  return dialog->windowTitle() == "Marivel Setup" ? dialog : nullptr;
}

QMessageBox* ActiveBox() {
  auto* box = qobject_cast<QMessageBox*>(ActiveModal());
  return box && box->isVisible() ? box : nullptr;
}

SplashScreen* ShownSplash() {
  NewsReaderMainWin* frame = GetMainFrame();
  SplashScreen* splash = frame ? frame->Splash() : nullptr;
  return splash && splash->isVisible() ? splash : nullptr;
}

QAbstractButton* Button(QWidget* window, const QString& text) {
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

// The edit a label leads to.
QLineEdit* Field(QWidget* dialog, const QString& label) {
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->text() == label)
      if (auto* edit = qobject_cast<QLineEdit*>(l->buddy())) return edit;
  ADD_FAILURE() << "no field " << label.toStdString();
  return nullptr;
}

// Clicks into the field and types, as the user fills in a form.
void FillIn(QDialog* dialog, const QString& label, const QString& text) {
  QLineEdit* edit = Field(dialog, label);
  if (!edit) return;
  Click(edit);
  Type(edit, text);
}

// Pictures of the first start for review by eye, in shots/first_start/ of
// the test's working directory: the window and the whole screen.
void SaveShots(QWidget* window, const QString& name) {
  QApplication::processEvents();
  QDir().mkpath("shots/first_start");
  EXPECT_TRUE(window->grab().save("shots/first_start/" + name + ".png"));
  if (QScreen* screen = window->screen())
    screen->grabWindow(0).save("shots/first_start/" + name + "-screen.png");
}

bool ShowsAll(const std::vector<std::string>& shown, const std::vector<std::string>& wanted) {
  return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& name) {
    return std::find(shown.begin(), shown.end(), name) != shown.end();
  });
}

// The online error dialog: the server could not be reached or failed.
QDialog* OnlineError() {
  auto* dialog = qobject_cast<QDialog*>(ActiveModal());
  if (!dialog || !dialog->isVisible()) return nullptr;
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->text() == "An online error occurred.") return dialog;
  return nullptr;
}

std::string LabelsOf(QWidget* window) {
  std::string text;
  for (QLabel* l : window->findChildren<QLabel*>()) text += l->text().toStdString() + " | ";
  return text;
}

// The settings file's lines but those of the window placements.
std::vector<std::string> WithoutPlacements(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("MainWindowPosition=", 0) != 0 && line.rfind("BrowserPosition=", 0) != 0)
      lines.push_back(line);
  return lines;
}

bool FrameUpAndFree() {
  NewsReaderMainWin* frame = GetMainFrame();
  return frame && frame->isVisible() && frame->isEnabled() && !frame->Splash() && !ActiveModal();
}

class FirstStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The one-copy socket of these runs, not the user's.
    savedRuntime_ = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime_.Path()));
  }
  void TearDown() override {
    testkit::DeleteTopLevelWidgets();
    ParamTable::ResetForTesting();
    qputenv("XDG_RUNTIME_DIR", savedRuntime_);
  }

  // One start of the program on the home directory, through the entry the
  // executable uses, with the user's script running inside it; what the
  // program ends with.
  int Start(UserScript& user) {
    // A start is a fresh process: nothing cached from the one before.
    ParamTable::ResetForTesting();
    std::string program = "vorel", dir = home_.Path();
    char* argv[] = {program.data(), dir.data(), nullptr};
    QtHooks hooks;
    user.Start();
    int code = RunProgram(2, argv);
    EXPECT_TRUE(user.Finished()) << "not done: " << user.Pending();
    return code;
  }
  std::string Setting(const char* section, const char* key) const {
    return GetPrivateProfileString(section, key, "?", 256, home_.File("vorel.ini"));
  }

  // Clicks the splash away once it shows behind a frame that waits for it.
  static void EndSplash(UserScript& user) {
    user.Then("the splash", [] { return ShownSplash() != nullptr; },
              [] {
                EXPECT_FALSE(GetMainFrame()->isEnabled());
                Click(ShownSplash());
              });
  }

  TempDir home_, runtime_;
  QByteArray savedRuntime_;
};

TEST_F(FirstStartTest, SetupThenTheGroupListFromTheServerAndASecondStartWithoutSetup) {
  TestServers* servers = TestServers::Get();
  ASSERT_NE(servers, nullptr) << TestServers::StartError();
  // The setup dialog asks for the server's name, not its port, and the
  // private server does not listen on 119: the one setting written ahead.
  ASSERT_TRUE(WritePrivateProfileString("Servers", "NNTPPort", std::to_string(servers->NntpPort()).c_str(),
                                        home_.File("vorel.ini")));

  UserScript first;
  first.Never("an online error", [] { return OnlineError() != nullptr; },
              [] {
                ADD_FAILURE() << LabelsOf(OnlineError());
                OnlineError()->reject();
              });
  EndSplash(first);
  first.Then("the setup dialog", [] { return SetupDialog() != nullptr; },
             [] {
               QDialog* setup = SetupDialog();
               // The splash has ended; the main window waits behind the setup.
               EXPECT_EQ(GetMainFrame()->Splash(), nullptr);
               EXPECT_TRUE(GetMainFrame()->isVisible());
               QAbstractButton* ok = Button(setup, "OK");
               EXPECT_FALSE(ok->isEnabled());  // until a news server is named
               FillIn(setup, "&News (NNTP) Server:", "127.0.0.1");
               FillIn(setup, "&Email Address:", "reader@example.net");
               FillIn(setup, "&Full Name (optional):", "Rea Der");
               EXPECT_TRUE(ok->isEnabled());
               SaveShots(setup, "setup-dialog");
               Click(ok);
             });
  first.Then("the offer to go online", [] { return ActiveBox() != nullptr; },
             [] {
               QMessageBox* box = ActiveBox();
               EXPECT_EQ(box->windowTitle(), "Marivel Setup");
               EXPECT_TRUE(box->text().startsWith("The next step in setting up Marivel is to go online"))
                   << box->text().toStdString();
               SaveShots(box, "go-online");
               Click(box->button(QMessageBox::Yes));
             });
  first.Then("the server's groups in the group pane", [] {
               return !GetApp().Tasks().HasPendingTasks(true) && ShowsAll(GroupPaneNames(), kServerGroups);
             },
             [] {
               SaveShots(GetMainFrame(), "group-list");
               GetMainFrame()->close();
             });
  EXPECT_EQ(Start(first), 0);

  EXPECT_EQ(Setting("Servers", "NewsServer"), "127.0.0.1");
  EXPECT_EQ(Setting("Servers", "NNTPPort"), std::to_string(servers->NntpPort()));
  EXPECT_EQ(Setting("Profile", "EMailAddress"), "reader@example.net");
  EXPECT_EQ(Setting("Profile", "FullName"), "Rea Der");
  EXPECT_NE(Setting("TimeZone", "MinutesFromGMT"), "");

  // The second start goes straight to the main window, groups and all.
  std::vector<std::string> secondSees;
  UserScript second;
  EndSplash(second);
  second.Never("the setup dialog again", [] { return SetupDialog() != nullptr; },
               [] { SetupDialog()->reject(); });
  second.Then("the main window, free for use", FrameUpAndFree, [&] {
    GroupFileView groups(GetDocMgr());
    for (const std::string& name : kServerGroups) {
      std::int32_t index = -1;
      if (groups.File().FindByName(name, index)) secondSees.push_back(name);
    }
    GetMainFrame()->close();
  });
  EXPECT_EQ(Start(second), 0);
  EXPECT_EQ(secondSees, kServerGroups);
}

TEST_F(FirstStartTest, ExitInTheSetupDialogEndsTheProgramAndStoresNothingTyped) {
  UserScript user;
  EndSplash(user);
  user.Then("the setup dialog", [] { return SetupDialog() != nullptr; },
            [] {
              QDialog* setup = SetupDialog();
              FillIn(setup, "&News (NNTP) Server:", "news.example");
              FillIn(setup, "&Email Address:", "someone@example.net");
              Click(Button(setup, "E&xit Marivel"));
            });
  // The program ends by itself: nothing more for the user to do.
  EXPECT_EQ(Start(user), 0);
  EXPECT_EQ(Setting("Servers", "NewsServer"), "");
  EXPECT_EQ(Setting("Profile", "EMailAddress"), "");
  // The ordinary closing path keeps the windows' placements; everything
  // else is the file of defaults that a first start writes.
  TempDir fresh;
  ParamTable::ResetForTesting();
  ParamTable::Open(fresh.Path().c_str());
  EXPECT_EQ(WithoutPlacements(home_.File("vorel.ini")), WithoutPlacements(fresh.File("vorel.ini")));
}

}  // namespace
