// Refresh Groups List end to end against the private news server in each
// of its three modes, the window layout dialog's rows, and the font
// dialogs' settings text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDialog>
#include <QRadioButton>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "dialogs/BrowserLayoutDlg.h"
#include "dialogs/LayoutPictures.h"
#include "dialogs/NewsFontDlg.h"
#include "dialogs/RefreshGroupsDlg.h"
#include "online/support/HeaderTaskFixture.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TestServers.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

using namespace testkit;

// Takes a refresh through all its stages: Run picks a mode in the dialog and presses OK, RunTasks
// then carries out the queued work against the local news server, and Has looks up the result in
// the groups database. The stored mode and the task queue show what the dialog alone has done,
// which is what the tests that cancel look at.
class RefreshGroupsTest : public HeaderTaskTest {
 protected:
  void SetUp() override {
    servers_ = TestServers::Get();
    // A fatal failure in SetUp makes googletest skip the test body, so no test goes on with a null
    // server.
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    HeaderTaskTest::SetUp();
    SetPortSetting(kParamServersNNTPPort, servers_->NntpPort());
  }
  bool Has(const std::string& name) {
    std::int32_t index = -1;
    return groups_->File().FindByName(name, index);
  }
  // Chooses the radio button and presses OK.
  int Run(int radio) {
    RefreshGroupsDlg dialog(nullptr, *mgr_);
    return RunModalWith(dialog, [&] {
      // The click is delivered and its events handled before OK, so the dialog reads the new
      // choice.
      Click(dialog.Item(radio));
      Pump();
      dialog.Command(IDOK);
    });
  }
  // Borrowed from TestServers; the fixture does not delete it.
  TestServers* servers_ = nullptr;
};

TEST_F(RefreshGroupsTest, EachModeDecidesTheFateOfAGroupTheServerNoLongerHas) {
  struct Case {
    int radio;
    int mode;
    bool kept;
  };
  // All three passes use one database. Radio buttons 101 to 103 stand for modes 0 to 2, and only
  // mode 0 keeps a group that the server lacks.
  for (const Case& c : {Case{101, 0, true}, Case{102, 1, false}, Case{103, 2, false}}) {
    SCOPED_TRACE(c.mode);
    // A group of the local database the server does not carry.
    AddGroups({"test.gone"});
    // Shows that the group is there before the refresh, so its absence afterwards is the refresh's
    // doing. It has to be added in each pass, since the second one removes it before the third
    // begins.
    ASSERT_TRUE(Has("test.gone"));
    ASSERT_EQ(Run(c.radio), IDOK);
    EXPECT_EQ(ParamTable::GetInt(kParamGroupsRefreshMode), c.mode);
    // OK has only stored the mode and queued the work; the groups change here.
    ASSERT_TRUE(RunTasks());
    // The message is built only when the check fails, so errors[0] is not read from an empty list.
    ASSERT_TRUE(host_.errors.empty()) << host_.errors[0].reason;
    // The server carries this group, so it must be present in every mode. A refresh that merely
    // emptied the list would fail here.
    EXPECT_TRUE(Has("test.alpha"));
    EXPECT_EQ(Has("test.gone"), c.kept);
  }
}

TEST_F(RefreshGroupsTest, OpensOnTheStoredModeAndCancelStartsNothing) {
  ParamTable::SetInt(kParamGroupsRefreshMode, 2);
  RefreshGroupsDlg dialog(nullptr, *mgr_);
  EXPECT_EQ(RunModalWith(dialog, [&] {
              EXPECT_TRUE(dialog.ItemAs<QRadioButton>(103)->isChecked());
              // Picks a mode other than the stored one, so that the 2 read afterwards shows Cancel
              // dropped the choice.
              Click(dialog.Item(101));
              dialog.Command(IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(ParamTable::GetInt(kParamGroupsRefreshMode), 2);
  EXPECT_FALSE(mgr_->HasPendingTasks(true));
}

TEST_F(RefreshGroupsTest, WithoutANewsServerTheDialogStaysOpenWithTheChoiceKept) {
  ScriptedMessageBoxHost boxes;
  ParamTable::SetString(kParamServersNewsServer, "");
  RefreshGroupsDlg dialog(nullptr, *mgr_);
  EXPECT_EQ(RunModalWith(dialog, [&] {
              Click(dialog.Item(102));
              // OK is refused with a message box and returns here with the dialog still up. The
              // script must then cancel, or the modal run would not end.
              dialog.Command(IDOK);
              EXPECT_NE(dialog.Window(), nullptr) << "still open";
              dialog.Command(IDCANCEL);
            }),
            IDCANCEL);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "You must use the Preferences dialog to specify a News Server before you can perform this operation.");
  // Button 102 is mode 1. It was stored although the refresh was refused, and the later Cancel
  // does not take it back.
  EXPECT_EQ(ParamTable::GetInt(kParamGroupsRefreshMode), 1);
}

class LayoutDlgTest : public testing::Test {
 protected:
  void TearDown() override { DeleteTopLevelWidgets(); }
};

TEST_F(LayoutDlgTest, ArrowsWrapTheRowAndOrderPicturesFollowTheArrangement) {
  // Both choices count from zero, so 5 is the last of six arrangements. The dialog gets these
  // variables by reference, and Cancel must leave them as they are.
  int arrangement = 5, order = 3;
  BrowserLayoutDlg dialog(nullptr, arrangement, order);
  QImage before;
  EXPECT_EQ(RunModalWith(dialog, [&] {
              LayoutButtons* row = dialog.ArrangementRow();
              // The pane order pictures are drawn for the selected arrangement. The image is kept
              // to show that moving to another arrangement redraws them while the selected order
              // stays.
              before = dialog.PaneOrderRow()->Button(0)->icon().pixmap(40, 30).toImage();
              EXPECT_TRUE(row->hasFocus());
              SendKey(row, Qt::Key_Right);  // from the sixth to the first
              EXPECT_EQ(row->Selected(), 0);
              EXPECT_EQ(dialog.PaneOrderRow()->Selected(), 3) << "the pane order stays";
              EXPECT_NE(dialog.PaneOrderRow()->Button(0)->icon().pixmap(40, 30).toImage(), before);
              SendKey(row, Qt::Key_Left);  // and back round
              EXPECT_EQ(row->Selected(), 5);
              // The arrangement is back at its starting value by now, so it is this click on
              // another pane order that puts the check after Cancel to use.
              Click(dialog.PaneOrderRow()->Button(1));
              EXPECT_TRUE(dialog.PaneOrderRow()->hasFocus());
              dialog.Command(IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(arrangement, 5);
  EXPECT_EQ(order, 3);
}

TEST_F(LayoutDlgTest, OkGivesBothChoicesBack) {
  int arrangement = 0, order = 0;
  // RunBrowserLayoutDlg makes the dialog itself and returns only when it closes, so the keys are
  // queued first and sent to whichever window is then modal. Right goes from arrangement 0 to 1,
  // Tab moves to the pane order row, Left wraps from 0 to 5, and Return accepts.
  QTimer::singleShot(0, [] {
    Pump();
    auto* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    SendKey(window, Qt::Key_Right);  // arrangement 1 (the row has the focus)
    SendKey(window, Qt::Key_Tab);
    SendKey(window, Qt::Key_Left);  // pane order 5
    SendKey(window, Qt::Key_Return);
  });
  ASSERT_TRUE(RunBrowserLayoutDlg(nullptr, arrangement, order));
  EXPECT_EQ(arrangement, 1);
  EXPECT_EQ(order, 5);
}

// Runs a font command with Qt's dialog answered by a script. Choose queues the script before the
// command, because the command returns only when the dialog has closed; the script must therefore
// accept or reject. The parameters are kept in a temporary directory.
class FontDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.Path().c_str());
  }
  void TearDown() override {
    DeleteTopLevelWidgets();
    ParamTable::ResetForTesting();
  }
  // Runs the command; the script gets Qt's font dialog.
  bool Choose(int command, const std::function<void(QFontDialog*)>& script) {
    QTimer::singleShot(0, [script] {
      Pump();
      auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      script(dialog);
    });
    return ChooseFontSetting(nullptr, command);
  }
  TempDir dir_;
};

TEST_F(FontDlgTest, OkStoresTheFontTextInBlackAndCancelKeepsTheSetting) {
  // The starting colour is not black, so black in the stored text shows that the dialog replaced
  // it.
  ParamTable::SetString(kParamBrowserNormalFont, "Old Face, 80, 0, 0, 255,0,0");
  ParamTable::Flush();
  HelpRecorder help;
  EXPECT_TRUE(Choose(CM_BROWSER_FONT, [](QFontDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Browser Font");
    QFont font = d->currentFont();
    font.setPointSize(12);
    d->setCurrentFont(font);
    d->accept();
  }));
  const FontStyle stored(ParamTable::GetString(kParamBrowserNormalFont));
  // Sizes are stored in tenths of a point, so 12 points become 120.
  EXPECT_EQ(stored.Size(), 120);
  EXPECT_EQ(stored.Colour(), MakeColor(0, 0, 0)) << "always black after the dialog";
  EXPECT_NE(ReadWholeFile(dir_.File("vorel.ini")).size(), 0u);

  const std::string before = ParamTable::GetString(kParamArticleFixedFont);
  EXPECT_FALSE(Choose(CM_FIXED_FONT, [](QFontDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Fixed-Pitch Body Font");
    EXPECT_TRUE(d->testOption(QFontDialog::MonospacedFonts));
    // The label may carry the mnemonic mark or not, so both spellings are accepted.
    for (QPushButton* b : d->findChildren<QPushButton*>())
      if (b->text() == "&Help" || b->text() == "Help") b->click();
    d->reject();
  }));
  EXPECT_EQ(ParamTable::GetString(kParamArticleFixedFont), before);
  // The recorder covers both dialogs, but Help is pressed only in the second, so exactly one id is
  // expected.
  EXPECT_EQ(help.ids, std::vector<int>{20677});
}

}  // namespace
