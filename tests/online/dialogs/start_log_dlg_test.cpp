// "Debug Log Options": its boxes show the three settings and OK alone
// changes them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "foundation/ParamTable.h"
#include "online/StartLogDlg.h"
#include "support/TempDir.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

using namespace testkit;

class StartLogDlgTest : public testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.Path().c_str());
  }
  void TearDown() override {
    DeleteTopLevelWidgets();
    ParamTable::ResetForTesting();
  }
  // In the order of boxes 102, 103 and 104, so the expected values can be read box by box.
  static std::vector<int> Settings() {
    return {ParamTable::GetInt(kParamDebuggingWinsockLog), ParamTable::GetInt(kParamDebuggingAppendLog),
            ParamTable::GetInt(kParamDebuggingFileLog)};
  }
  TempDir dir_;
};

// Each round starts from 1, 0, 1 and clicks every box once, which shows 0, 1, 0. OK stores that;
// Cancel has to leave 1, 0, 1.
TEST_F(StartLogDlgTest, TheBoxesShowTheSettingsAndOnlyOkStoresThem) {
  struct Case {
    int button;
    std::vector<int> after;
  };
  for (const Case& c : {Case{IDCANCEL, {1, 0, 1}}, Case{IDOK, {0, 1, 0}}}) {
    SCOPED_TRACE(c.button);
    // Set before the dialog is built, so its boxes can show these values, and set again in each
    // round because OK changes them.
    ParamTable::SetInt(kParamDebuggingWinsockLog, 1);
    ParamTable::SetInt(kParamDebuggingAppendLog, 0);
    ParamTable::SetInt(kParamDebuggingFileLog, 1);
    StartLogDlg dialog(nullptr);
    HelpRecorder help;
    // The script runs while the dialog is up; its last click closes the dialog, and the id of that
    // button comes back as the result.
    const int result = RunModalWith(dialog, [&] {
      EXPECT_EQ(dialog.Window()->windowTitle(), "Debug Log Options");
      EXPECT_EQ(dialog.GetDlgItemString(102), "&Log Winsock function calls");
      EXPECT_EQ(dialog.GetDlgItemString(103), "&Append to existing log");
      EXPECT_EQ(dialog.GetDlgItemString(104), "&Start log automatically when starting Vorel");
      bool warned = false;
      for (QLabel* label : dialog.Window()->findChildren<QLabel*>())
        warned = warned || label->text() == "(WARNING:  This may degrade performance.)";
      EXPECT_TRUE(warned);
      EXPECT_TRUE(dialog.IsDlgItemChecked(102));
      EXPECT_FALSE(dialog.IsDlgItemChecked(103));
      EXPECT_TRUE(dialog.IsDlgItemChecked(104));
      EXPECT_EQ(dialog.Item(20), nullptr) << "no Help button";
      // F1 is sent while the recorder is alive, so a request for help would leave an id in it.
      SendKey(dialog.Window(), Qt::Key_F1);
      for (int id : {102, 103, 104}) Click(dialog.Item(id));
      Click(dialog.Item(c.button));
    });
    EXPECT_EQ(result, c.button);
    EXPECT_EQ(Settings(), c.after);
    EXPECT_TRUE(help.ids.empty()) << "the dialog has no help context";
  }
}

}  // namespace
