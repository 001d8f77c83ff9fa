// The dialog base: results, modality, centring, caption, help, default button.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <functional>

#include "foundation/XError.h"
#include "support/DialogTestKit.h"
#include "toolkit/FDialog.h"
#include "toolkit/IdleProcessor.h"
#include "toolkit/ProgressDlg.h"

namespace {

using namespace testkit;

// Runs dialogs with FDialog or the small TestDlg and checks how they begin, block, pass on input
// and end. RunModalWith carries out its lambda while the dialog waits and returns the value the
// dialog ended with; after that the window is gone, but the object and what it read remain. Tests
// that only look at controls call Create and need no loop. The descriptions are registered once
// for the suite, so a test picks its dialog by id. Keys and clicks sent to blocked windows are
// part of the method: they must have no effect.
constexpr int kTestDlg = 30001;

const char kTestDescription[] = R"(
dialog 30001 "%s Test"
  row
    static -1 "&Name:"
    edit 101 ""
  end
  checkbox 102 "&Option" 3state
  pushbutton 103 "&Throw"
  row
    stretch
    defpushbutton 1 "OK"
    pushbutton 2 "Cancel"
    pushbutton 20 "Help"
  end
end
)";

// A page for a dialog to hold, as the property sheet holds its pages.
const char kPageDescription[] = R"(
dialog 30005 "Page" child visible
  static -1 "&Host:"
  edit 101 ""
  pushbutton 102 "&Browse"
end
)";

// Opens with text in its first edit, and no default button.
const char kStartDescription[] = R"(
dialog 30006 "Start"
  row
    static -1 "&Name:"
    edit 101 "old name"
  end
  edit 102 "second"
  row
    pushbutton 1 "OK"
    pushbutton 2 "Cancel"
  end
end
)";

class TestDlg : public FDialog {
 public:
  using FDialog::FDialog;
  std::string name;  // read on OK, kept after the window is gone

 protected:
  // Sees each command before the base class does. On OK the name has to be read here, ahead of the
  // base call that ends the dialog, because the edit goes away with the window.
  bool EvCommand(int id) override {
    if (id == 1) name = GetDlgItemString(101);
    // Gives the exception test a handler that fails on demand.
    if (id == 103) throw XError(XERR_CODE(kErrCatLib, 0), -1, "Thrown by a handler");
    return FDialog::EvCommand(id);
  }
};

class FDialogTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    AddDialog(kTestDescription);
    AddDialog(kPageDescription);
    AddDialog(kStartDescription);
  }
  void TearDown() override {
    DeleteTopLevelWidgets();
  }
};

TEST_F(FDialogTest, EndsWithTheValueOfHowItWasClosed) {
  struct Case {
    const char* what;
    std::function<void(TestDlg&)> close;
    int result;
  };
  const Case cases[] = {
      {"OK button", [](TestDlg& d) { Click(d.Item(IDOK)); }, IDOK},
      {"Cancel button", [](TestDlg& d) { Click(d.Item(IDCANCEL)); }, IDCANCEL},
      {"Escape", [](TestDlg& d) { SendKey(d.Window(), Qt::Key_Escape); }, IDCANCEL},
      {"close box", [](TestDlg& d) { CloseBox(d.Window()); }, IDCANCEL},
      {"Enter presses the default button",
       [](TestDlg& d) {
         // Enter is sent from an edit, so that the default button answers it and not a button that
         // happens to have the focus.
         d.FocusDlgItem(101);
         SendKey(d.Window(), Qt::Key_Return);
       },
       IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh dialog for each case, so no way of closing can profit from the one before.
    TestDlg dialog(nullptr, kTestDlg);
    EXPECT_EQ(RunModalWith(dialog, [&] { c.close(dialog); }), c.result);
    // The window goes away with the end of the loop, while the object lives on to the end of the
    // block.
    EXPECT_EQ(dialog.Window(), nullptr);
    EXPECT_FALSE(dialog.IsRunningModal());
  }
}

TEST_F(FDialogTest, TheObjectKeepsWhatItReadAfterTheWindowIsGone) {
  TestDlg dialog(nullptr, kTestDlg);
  int result = RunModalWith(dialog, [&] {
    dialog.SetDlgItemString(101, "news.example.org");
    // The click runs EvCommand, which copies the edit's text into name before the window closes.
    Click(dialog.Item(1));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.name, "news.example.org");
  // The same object can be run again.
  EXPECT_EQ(RunModalWith(dialog, [&] { SendKey(dialog.Window(), Qt::Key_Escape); }), IDCANCEL);
}

TEST_F(FDialogTest, WithoutADescriptionItIsNotRun) {
  FDialog missing(nullptr, 39999);
  // A value of its own, so a caller can tell a dialog that did not open from one the user
  // cancelled.
  EXPECT_EQ(missing.RunModal(), kDialogNotRun);
  EXPECT_FALSE(missing.Create());

  // A control object whose id the description lacks.
  FDialog dialog(nullptr, kTestDlg);
  // Nothing in the description has the id 777, so the object has no widget to attach to.
  new DlgControl(&dialog, 777);
  EXPECT_EQ(dialog.RunModal(), kDialogNotRun);
  // The failure must leave no half-built window behind.
  EXPECT_EQ(dialog.Window(), nullptr);
}

TEST_F(FDialogTest, NestedModalDialogsBlockEveryWindowBeneathThem) {
  QWidget main;
  auto* mainEdit = new QLineEdit(&main);
  main.show();
  mainEdit->setFocus();
  Pump();

  TestDlg outer(&main, kTestDlg);
  int innerResult = 0;
  int outerResult = RunModalWith(outer, [&] {
    auto* outerEdit = outer.ItemAs<QLineEdit>(101);
    outer.FocusDlgItem(101);
    // Sent straight to the widget, without regard to the focus, so only the blocking by the dialog
    // can keep the character out.
    Type(mainEdit, "x");
    Type(outerEdit, "a");
    EXPECT_EQ(mainEdit->text(), "");
    EXPECT_EQ(outerEdit->text(), "a");

    // The outer dialog's window is the parent, and the whole inner run takes place inside the
    // outer one's lambda.
    TestDlg inner(outer.Window(), kTestDlg);
    innerResult = RunModalWith(inner, [&] {
      Type(outerEdit, "b");
      Type(mainEdit, "y");
      // A click on the blocked dialog's OK must be lost. If it got through, the outer dialog would
      // end beneath the inner one.
      Click(outer.Item(1));
      EXPECT_EQ(outerEdit->text(), "a");
      EXPECT_EQ(mainEdit->text(), "");
      EXPECT_TRUE(outer.IsRunningModal());
      SendKey(inner.Window(), Qt::Key_Escape);
    });

    // The outer dialog takes input again; the main window still does not.
    Type(outerEdit, "c");
    Type(mainEdit, "z");
    EXPECT_EQ(outerEdit->text(), "ac");
    EXPECT_EQ(mainEdit->text(), "");
    Click(outer.Item(1));
  });
  EXPECT_EQ(innerResult, 2);
  EXPECT_EQ(outerResult, 1);
  // Only what was typed while the outer dialog was free arrived: "a" before the inner dialog and
  // "c" after it.
  EXPECT_EQ(outer.name, "ac");
  Type(mainEdit, "q");
  // With both dialogs ended, the main window takes input again.
  EXPECT_EQ(mainEdit->text(), "q");
}

TEST_F(FDialogTest, AProgressWindowClosedInsideADialogLeavesTheDialogsBlockingAsTheyWere) {
  QWidget main;
  auto* mainEdit = new QLineEdit(&main);
  main.show();
  mainEdit->setFocus();
  TestDlg dialog(&main, kTestDlg);
  RunModalWith(dialog, [&] {
    auto* edit = dialog.ItemAs<QLineEdit>(101);
    dialog.FocusDlgItem(101);
    // This description is one of the compiled-in ones, so the suite does not add it. The window is
    // opened with Create and runs no loop of its own, yet it has to block the dialog.
    ProgressDlg progress(dialog.Window(), 20697, "");
    ASSERT_TRUE(progress.Create());
    Pump();
    Type(edit, "a");
    EXPECT_EQ(edit->text(), "");
    progress.Destroy(0);
    Pump();
    Type(edit, "b");
    Type(mainEdit, "c");
    // Closing the progress window frees the dialog it covered, but the main window stays blocked
    // as long as the dialog runs.
    EXPECT_EQ(edit->text(), "b");
    EXPECT_EQ(mainEdit->text(), "");
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(FDialogTest, IdleWorkTimersAndSocketsGoOnWhileADialogWaits) {
  int idleRuns = 0;
  auto idle = IdleProcessor::Instance().Add([&] {
    ++idleRuns;
    return false;
  });
  int fds[2];
  // Two connected sockets in one process: one end is watched, and a byte written to the other
  // makes it readable.
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
  bool socketSeen = false;
  QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
    char byte;
    // The byte has to be read, or the notifier would go on firing for the same data.
    EXPECT_EQ(read(fds[0], &byte, 1), 1);
    socketSeen = true;
  });
  bool timerSeen = false;

  TestDlg dialog(nullptr, kTestDlg);
  RunModalWith(dialog, [&] {
    // Counted once the dialog is up, so only idle runs during its wait can pass the check.
    int idleBefore = idleRuns;
    EXPECT_EQ(write(fds[1], "x", 1), 1);
    QTimer::singleShot(20, [&] { timerSeen = true; });
    // This timer fires after the surrounding lambda has returned, so idleBefore is copied; the
    // names taken by reference belong to the test itself. It runs 40 ms after the first timer,
    // which gives the idle work, the socket and that timer time to happen, and it also closes the
    // dialog.
    QTimer::singleShot(60, [&, idleBefore] {
      EXPECT_GT(idleRuns, idleBefore);
      EXPECT_TRUE(socketSeen);
      EXPECT_TRUE(timerSeen);
      SendKey(dialog.Window(), Qt::Key_Escape);
    });
  });
  close(fds[0]);
  close(fds[1]);
}

struct CentreCase {
  const char* what;
  QRect parent;  // empty: no parent
  // A minimised parent is no place to centre over, so the screen is expected instead.
  bool minimized;
  QSize size;
  // The expected top-left, given the parent's frame and the screen's area.
  std::function<QPoint(QRect parent, QRect screen, QSize size)> expect;
};

TEST_F(FDialogTest, CentresOverItsParentOrTheScreenAndStaysOnTheScreen) {
  // Half the difference of the sizes is added to the corner. A parent frame at 100, 80 of 400 by
  // 300 with a window of 200 by 100 gives 200, 180.
  auto overParent = [](QRect p, QRect, QSize s) {
    return QPoint(p.left() + (p.width() - s.width()) / 2, p.top() + (p.height() - s.height()) / 2);
  };
  auto overScreen = [](QRect, QRect a, QSize s) {
    return QPoint(a.left() + (a.width() - s.width()) / 2, a.top() + (a.height() - s.height()) / 2);
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const int w = screen.width();
  const int h = screen.height();
  // The later cases push the window over an edge. On a screen 800 high starting at 0, the tall one
  // would span 300 to 900 and is moved up to 200. The wide one would end 40 pixels past the right
  // edge and is moved left by that much. A window larger than the screen keeps its top left corner
  // visible.
  const CentreCase cases[] = {
      {"over the parent", QRect(100, 80, 400, 300), false, QSize(200, 100), overParent},
      {"minimised parent", QRect(100, 80, 400, 300), true, QSize(200, 100), overScreen},
      {"no parent", QRect(), false, QSize(200, 100), overScreen},
      {"too tall below the parent's centre", QRect(100, h - 300, 400, 200), false,
       QSize(200, h - 200),
       [](QRect p, QRect a, QSize s) {
         // QRect's bottom is the last row inside the area, so 1 is added to get the edge.
         return QPoint(p.left() + (p.width() - s.width()) / 2, a.bottom() + 1 - s.height());
       }},
      {"too wide right of it", QRect(w - 200, 80, 180, 100), false, QSize(300, 60),
       [](QRect p, QRect a, QSize s) {
         return QPoint(a.right() + 1 - s.width(), p.top() + (p.height() - s.height()) / 2);
       }},
      {"larger than the screen", QRect(100, 80, 400, 300), false, QSize(w + 100, h + 100),
       [](QRect, QRect a, QSize) { return a.topLeft(); }},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget parent;
    if (!c.parent.isEmpty()) {
      parent.setGeometry(c.parent);
      parent.show();
      if (c.minimized) parent.showMinimized();
      Pump();
    }
    // The dialog flag makes this a window of its own even with a parent; without it the widget
    // would be a child, which CenterWindow leaves in place.
    QWidget window(c.parent.isEmpty() ? nullptr : &parent, Qt::Dialog);
    window.resize(c.size);
    FDialog::CenterWindow(&window);
    // The window has not been shown, so the position is the one CenterWindow set and not one the
    // window system chose.
    EXPECT_EQ(window.pos(), c.expect(parent.frameGeometry(), screen, c.size));
  }
}

TEST_F(FDialogTest, AChildWindowIsNotMoved) {
  QWidget parent;
  auto* child = new QWidget(&parent);
  child->move(7, 9);
  // The widget has a parent and no window flag, so its position is relative to the parent and
  // belongs to the layout.
  FDialog::CenterWindow(child);
  EXPECT_EQ(child->pos(), QPoint(7, 9));
}

TEST_F(FDialogTest, ACaptionWithPercentGetsTheProductName) {
  const struct {
    const char* caption;
    const char* shown;
  } cases[] = {
      {"Find", "Find"},
      {"%s Setup", "Marivel Setup"},
      {"%s", "Marivel"},
      {"50% of %s", "50% of Marivel"},
      {"100%% %s", "100% Marivel"},
      {"%d %n %s", "%d %n Marivel"},
  };
  int id = 30100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each caption gets its own id, 30101 onwards, so that a dialog cannot pick up the description
    // of an earlier case.
    ++id;
    std::string text = "dialog " + std::to_string(id) + " \"" + c.caption + "\"\nend\n";
    ASSERT_TRUE(AddDialog(text));
    FDialog dialog(nullptr, id);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.Window()->windowTitle().toStdString(), c.shown);
  }
}

TEST_F(FDialogTest, F1AndTheHelpButtonAskForTheDialogsHelpContext) {
  HelpRecorder help;
  TestDlg dialog(nullptr, kTestDlg);
  RunModalWith(dialog, [&] {
    dialog.FocusDlgItem(101);
    SendKey(dialog.Window(), Qt::Key_F1);
    // Help is an ordinary button with id 20, and pressing it must not end the dialog: the Escape
    // after it still has to do that.
    Click(dialog.Item(20));
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
  EXPECT_EQ(help.ids, (std::vector<int>{kTestDlg, kTestDlg}));

  // The third argument is the help context, and 0 stands for none. F1 and the button then ask for
  // nothing, and the dialog stays open.
  TestDlg noHelp(nullptr, kTestDlg, 0);
  RunModalWith(noHelp, [&] {
    SendKey(noHelp.Window(), Qt::Key_F1);
    Click(noHelp.Item(20));
    EXPECT_TRUE(noHelp.IsRunningModal());
    SendKey(noHelp.Window(), Qt::Key_Escape);
  });
  // Still the two requests of the first dialog.
  EXPECT_EQ(help.ids.size(), 2u);
}

TEST_F(FDialogTest, SetDefaultButtonMovesTheDefaultAndEnterFollowsIt) {
  TestDlg dialog(nullptr, kTestDlg);
  int result = RunModalWith(dialog, [&] {
    auto* ok = dialog.ItemAs<QPushButton>(1);
    auto* cancel = dialog.ItemAs<QPushButton>(2);
    EXPECT_EQ(dialog.DefaultButtonId(), 1);
    EXPECT_TRUE(ok->isDefault());

    // Already the default: nothing changes, a disabled button stays disabled.
    dialog.EnableDlgItem(1, false);
    // The button has to stay disabled here, unlike in the next step, where the default really
    // moves.
    dialog.SetDefaultButton(1);
    EXPECT_FALSE(ok->isEnabled());
    dialog.EnableDlgItem(1, true);

    cancel->setEnabled(false);
    dialog.SetDefaultButton(2);
    EXPECT_EQ(dialog.DefaultButtonId(), 2);
    // Moving the default to a disabled button enables it, since Enter would otherwise do nothing.
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(ok->isDefault());
    dialog.FocusDlgItem(101);
    SendKey(dialog.Window(), Qt::Key_Return);
  });
  // Enter pressed in the edit went to the new default, so the dialog ended as cancelled.
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FDialogTest, EscapeIsRefusedWhileCancelIsDisabled) {
  TestDlg dialog(nullptr, kTestDlg);
  int result = RunModalWith(dialog, [&] {
    dialog.EnableDlgItem(2, false);
    // Escape counts as pressing Cancel and so depends on that button being enabled. The second
    // Escape, after it is enabled again, goes through.
    SendKey(dialog.Window(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.IsRunningModal());
    dialog.EnableDlgItem(2, true);
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FDialogTest, AnExceptionInAHandlerReachesTheErrorHandlerAndTheDialogGoesOn) {
  ErrorRecorder errors;
  TestDlg dialog(nullptr, kTestDlg);
  int result = RunModalWith(dialog, [&] {
    // Qt does not support exceptions that pass through its event loop, so the dialog has to catch
    // this one and hand it on.
    Click(dialog.Item(103));
    EXPECT_TRUE(dialog.IsRunningModal());
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
  // Reported exactly once, with its own text.
  EXPECT_EQ(errors.texts, std::vector<std::string>{"Thrown by a handler"});
}

TEST_F(FDialogTest, APageSitsInItsDialogAndHandsItEscapeAndEnter) {
  struct Case {
    const char* what;
    int key;
    int result;
  };
  const Case cases[] = {
      {"Escape is the dialog's Cancel", Qt::Key_Escape, IDCANCEL},
      {"Enter is the dialog's default button", Qt::Key_Return, IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDlg dialog(nullptr, kTestDlg);
    int result = RunModalWith(dialog, [&] {
      // The page's parent is the running dialog's window, and the page is opened with Create, so
      // it has no loop of its own.
      FDialog inside(dialog.Window(), 30005);
      ASSERT_TRUE(inside.Create());
      QDialog* window = inside.Window();
      // The child style makes the page a widget inside the dialog, although it too is built as a
      // QDialog, which by default is a window.
      EXPECT_FALSE(window->isWindow());
      EXPECT_EQ(window->parentWidget(), dialog.Window());
      EXPECT_TRUE(window->isVisible());
      inside.FocusDlgItem(101);
      // With the dialog's Cancel disabled, Escape does nothing at all.
      dialog.EnableDlgItem(IDCANCEL, false);
      // The key goes to the page's edit. A QDialog closes itself on Escape, so the page has to
      // pass the key up and leave the decision to the outer dialog.
      SendKey(inside.Item(101), Qt::Key_Escape);
      EXPECT_TRUE(dialog.IsRunningModal());
      EXPECT_NE(inside.Window(), nullptr);
      dialog.EnableDlgItem(IDCANCEL, true);
      SendKey(inside.Item(101), c.key);
      EXPECT_NE(inside.Window(), nullptr);  // the page is the dialog's to end
    });
    // The result comes from the outer dialog although the key was pressed in the page.
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(FDialogTest, TheFirstEditTakesTheFocusWithItsTextSelected) {
  FDialog dialog(nullptr, 30006);
  int result = RunModalWith(dialog, [&] {
    EXPECT_EQ(QApplication::focusWidget(), dialog.Item(101));
    Type(dialog.Window(), "new");
    // Typing replaced the selected text; without the selection the old name would still be there.
    EXPECT_EQ(dialog.GetDlgItemString(101), "new");
    // Tabbing to the next edit selects its text too.
    SendKey(dialog.Window(), Qt::Key_Tab);
    Type(dialog.Window(), "2");
    EXPECT_EQ(dialog.GetDlgItemString(102), "2");
    // No button is the default: Enter is OK, as the dialog manager sends it.
    EXPECT_FALSE(dialog.ItemAs<QPushButton>(IDCANCEL)->isDefault());
    SendKey(dialog.Window(), Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(FDialogTest, ControlHelpersReadAndSetTheControls) {
  TestDlg dialog(nullptr, kTestDlg);
  ASSERT_TRUE(dialog.Create());

  // Texts are the program's Windows-1252 bytes.
  dialog.SetDlgItemString(101, "caf\xE9 \x80");
  EXPECT_EQ(dialog.ItemAs<QLineEdit>(101)->text(), QString::fromUtf8("café €"));
  EXPECT_EQ(dialog.GetDlgItemString(101), "caf\xE9 \x80");
  // The ampersand that marks the shortcut is part of the text and comes back with it.
  EXPECT_EQ(dialog.GetDlgItemString(102), "&Option");

  dialog.SetDlgItemString(103, "%s Help");
  // Works on the text the control shows at the moment and puts the filled text back, so the
  // placeholder has to be there first.
  dialog.FormatDlgItemProductName(103);
  EXPECT_EQ(dialog.GetDlgItemString(103), "Marivel Help");

  EXPECT_FALSE(dialog.EnableDlgItem(103, false));
  EXPECT_TRUE(dialog.EnableDlgItem(103, true));

  auto* box = dialog.ItemAs<QCheckBox>(102);
  // A value other than 0 and 1 still checks the box.
  dialog.CheckDlgItem(102, 5);
  EXPECT_TRUE(dialog.IsDlgItemChecked(102));
  box->setCheckState(Qt::PartiallyChecked);
  // The third state of the box does not count as checked.
  EXPECT_FALSE(dialog.IsDlgItemChecked(102));
  dialog.CheckDlgItem(102, 0);
  EXPECT_EQ(box->checkState(), Qt::Unchecked);

  // An unknown id gives an empty rectangle and no failure.
  EXPECT_EQ(dialog.GetDlgItemRect(999), QRect());
  QRect rect = dialog.GetDlgItemRect(101);
  EXPECT_EQ(rect.size(), dialog.Item(101)->size());
  dialog.Destroy(IDCANCEL);
  EXPECT_EQ(dialog.Window(), nullptr);
  // Looking up a control stays allowed when the window is gone and then finds nothing.
  EXPECT_EQ(dialog.Item(101), nullptr);
}

}  // namespace
