// Qt's own file dialog as the program runs it: title, file types, start
// directory, the Help button, the dialog's extra controls, and a chosen
// name checked before the dialog closes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "dialogs/SaveArticleDlg.h"
#include "foundation/ParamTable.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TempDir.h"
#include "toolkit/AppHooks.h"
#include "toolkit/ControlText.h"

namespace {

// Drives Qt's file dialog from inside its own modal loop. Run starts a polling timer and enters
// Execute, and the timer hands the visible dialog to the test's script, which has to close it
// before Execute can return. Parameters live in a temporary home and are reset before and after
// each test, and message boxes get their answers from `boxes`.
class QtFileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(home.Path().c_str());
    // The first field is the directory the dialog is expected to open in.
    ParamTable::SetString(kParamDirectoriesFiles, files.Path() + ", , 1");
  }
  void TearDown() override { ParamTable::ResetForTesting(); }

  // Runs the dialog with `script` once Qt's dialog is up; the script must end it.
  int Run(FFileOpenDialog& dialog, std::function<void(QFileDialog&)> script) {
    // The dialog exists only once Execute is running, so it has to be polled for. A tick that
    // finds no visible file dialog does nothing and leaves the timer going.
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* qt = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!qt || !qt->isVisible()) return;
      // Stopped before the script runs, because a click in the script may process events, and
      // another tick would then start the script a second time.
      timer.stop();
      script(*qt);
    });
    timer.start();
    // Closes whatever is modal after ten seconds, so a script that fails to end the dialog gives a
    // failed test and not a hang.
    QTimer::singleShot(10000, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    return dialog.Execute();
  }

  TempDir home;
  TempDir files;
  ScriptedMessageBoxHost boxes;
};

// Finds a button by its dialog id and gives null when none has it.
QAbstractButton* ControlOf(QWidget& dialog, int id) {
  for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
    if (DlgIdOf(b) == id) return b;
  return nullptr;
}

TEST_F(QtFileDialogTest, ShowsTheTypesTheHelpButtonAndTheExtraControls) {
  FileDlgData data(0x081C, kTextFileFilter, kParamDirectoriesFiles, std::string());
  SaveArticleDlg dialog(nullptr, data);
  std::vector<int> help;
  // The hook writes to a local vector, so it is cleared before the test returns.
  SetHelpContextHook([&](int id) { help.push_back(id); });
  int result = Run(dialog, [&](QFileDialog& qt) {
    EXPECT_EQ(qt.windowTitle(), "Save Articles As");
    EXPECT_EQ(qt.nameFilters(), (QStringList{"Text Files (*.txt)", "All Files (*)"}));
    EXPECT_EQ(qt.selectedNameFilter(), "Text Files (*.txt)");
    EXPECT_EQ(qt.directory().absolutePath() + "/", QString::fromStdString(files.Path()));
    auto* buttons = qt.findChild<QDialogButtonBox*>();
    // A failed ASSERT leaves only this lambda and skips the reject below; the dialog then stays up
    // until Run's ten-second limit closes it.
    ASSERT_NE(buttons, nullptr);
    QPushButton* helpButton = buttons->button(QDialogButtonBox::Help);
    ASSERT_NE(helpButton, nullptr);
    helpButton->click();
    QAbstractButton* append = ControlOf(qt, 104);
    ASSERT_NE(append, nullptr);
    EXPECT_TRUE(append->isVisible());
    qt.reject();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(help, std::vector<int>{kSaveArticlesDlg});
  SetHelpContextHook({});
}

TEST_F(QtFileDialogTest, ARefusedNameKeepsTheDialogOpen) {
  WriteWholeFile(files.File("old.txt"), {'x'});
  FileDlgData data(0x081C, kTextFileFilter, kParamDirectoriesFiles, std::string());
  SaveArticleDlg dialog(nullptr, data);
  // The answers are used in order. No to the first question about the existing file keeps the
  // dialog open, and Yes to the second lets the same name through.
  boxes.Answer({IDNO, IDYES});
  int result = Run(dialog, [&](QFileDialog& qt) {
    QPushButton* save = qt.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    ASSERT_NE(save, nullptr);
    qt.selectFile(QString::fromStdString(files.File("old.txt")));
    save->click();
    EXPECT_TRUE(qt.isVisible());  // No to the question
    // Changes an extra control after the refusal; the field mode of 2 at the end shows that the
    // dialog still took the change.
    ControlOf(qt, 103)->click();
    save->click();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(data.GetFileName(), files.File("old.txt"));
  EXPECT_EQ(dialog.FieldMode(), 2);
}

}  // namespace
