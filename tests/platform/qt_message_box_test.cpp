/*
 * Checks the Qt message box against the answers that the Windows flags call for, and which window
 * becomes its owner. Show() blocks until the box is gone, so ShowAndAnswer() starts a timer first,
 * which finds the box from inside the modal event loop and hands it to the test's callback. The
 * callback reads or presses what it needs; the button's id then comes back as the result of
 * Show().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/MessageBoxHost.h"
#include "platform/qt/QtMessageBoxHost.h"

namespace {

// The ids expected for one set of flags. An escapeId of 0 means that the set has no answer for
// Escape, as with Yes and No alone.
struct FlagCase {
  unsigned flags;
  int defaultId;
  int escapeId;
};

TEST(MessageBoxFlagsTest, DefaultAndEscapeAnswersFollowTheButtonSet) {
  const FlagCase cases[] = {
      {MB_OK, IDOK, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL, IDCANCEL},
      {MB_YESNO, IDYES, 0},
      {MB_YESNO | MB_DEFBUTTON2, IDNO, 0},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY, 0},
      {MB_RETRYCANCEL, IDRETRY, IDCANCEL},
      {MB_OK | MB_DEFBUTTON3, IDOK, IDOK},  // a default the set lacks: the first
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(MessageBoxDefaultId(c.flags), c.defaultId);
    EXPECT_EQ(MessageBoxEscapeId(c.flags), c.escapeId);
  }
}

class QtMessageBoxTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "qt_message_box_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
  }

  void TearDown() override {
    // Windows left by a test that broke off early would otherwise still be there for the next
    // one's ActiveOwner().
    for (QWidget* w : QApplication::topLevelWidgets()) delete w;
  }

  // Shows a box and lets `answer` act on it once it is on the screen.  Both
  // timers live on this frame: Show returns only once the box is gone, and
  // no timer may outlive the call to act on a later test's box.
  int ShowAndAnswer(unsigned flags, const std::string& caption, const std::string& text,
                    std::function<void(QMessageBox*)> answer) {
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&poll, answer] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->isVisible()) return;
      // Stopped first, so the answer is given once even if it runs events.
      poll.stop();
      answer(box);
    });
    poll.start();
    // A box that is never answered must not hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      // Hiding the modal box ends its event loop, and Show() returns.
      if (QWidget* w = QApplication::activeModalWidget()) w->hide();
    });
    guard.start(5000);
    return host_.Show(host_.ActiveOwner(), flags, caption, text);
  }

  static void PressEscape(QMessageBox* box) {
    // Posted, not sent: the key is handled once the callback has returned to the box's event loop.
    // Qt owns the event from here on and deletes it.
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  }

  QtMessageBoxHost host_;
};

TEST_F(QtMessageBoxTest, ShowsTheFlagsButtonsIconAndDefault) {
  QString title, text;
  // The starting values differ from the expected ones, so a callback that never ran cannot pass.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  QMessageBox::StandardButtons buttons;
  int answer = ShowAndAnswer(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, "Marivel",
                             "Delete <b>all</b> 100% of\r\n\x80 5?", [&](QMessageBox* box) {
                               // Copied out here, since the box may no longer exist when Show()
                               // has returned.
                               title = box->windowTitle();
                               text = box->text();
                               icon = box->icon();
                               format = box->textFormat();
                               defaultButton = box->standardButton(box->defaultButton());
                               buttons = box->standardButtons();
                               // Yes is pressed though No is the default, so the answer must come
                               // from the press.
                               box->button(QMessageBox::Yes)->click();
                             });
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(title, "Marivel");
  // Plain text as it stands, CR LF as one line break, bytes as Windows-1252.
  EXPECT_EQ(format, Qt::PlainText);
  EXPECT_EQ(text, QString::fromUtf8("Delete <b>all</b> 100% of\n\u20AC 5?"));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(defaultButton, QMessageBox::No);
  EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
}

TEST_F(QtMessageBoxTest, EscapeGivesTheWindowsAnswer) {
  EXPECT_EQ(ShowAndAnswer(MB_OKCANCEL, "c", "t", PressEscape), IDCANCEL);
  EXPECT_EQ(ShowAndAnswer(MB_OK | MB_ICONEXCLAMATION, "c", "t", PressEscape), IDOK);
  EXPECT_EQ(ShowAndAnswer(MB_YESNOCANCEL, "c", "t", PressEscape), IDCANCEL);
}

TEST_F(QtMessageBoxTest, YesNoBoxIgnoresEscapeAndTheCloseBox) {
  bool stillOpen = false;
  int answer = ShowAndAnswer(MB_YESNO, "c", "t", [&](QMessageBox* box) {
    PressEscape(box);
    box->close();
    // By then the posted Escape has been handled. With the box as context the timer dies with it,
    // so stillOpen stays false if the box is gone.
    QTimer::singleShot(50, box, [&stillOpen, box] {
      stillOpen = box->isVisible();
      box->button(QMessageBox::No)->click();
    });
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(answer, IDNO);
}

TEST_F(QtMessageBoxTest, CloseBoxOfACancelBoxAnswersCancel) {
  EXPECT_EQ(ShowAndAnswer(MB_RETRYCANCEL, "c", "t", [](QMessageBox* box) { box->close(); }),
            IDCANCEL);
}

TEST_F(QtMessageBoxTest, OwnerIsTheActiveWindowElseTheMainWindow) {
  EXPECT_EQ(host_.ActiveOwner(), nullptr);

  auto* main = new QWidget;
  main->setWindowTitle(QString::fromUtf8("Marivel - [alt.test \u20AC]"));
  host_.SetMainWindow(main);
  EXPECT_EQ(host_.ActiveOwner(), nullptr);  // never shown: no window to own a box
  main->show();
  EXPECT_EQ(host_.ActiveOwner(), main);
  EXPECT_EQ(host_.OwnerTitle(main), "Marivel - [alt.test \x80]");

  auto* other = new QWidget;
  other->show();
  QApplication::setActiveWindow(other);
  EXPECT_EQ(host_.ActiveOwner(), other);

  QWidget* parent = nullptr;
  ShowAndAnswer(MB_OK, "c", "t", [&](QMessageBox* box) {
    parent = box->parentWidget();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(parent, other);

  delete main;
  delete other;
  // The host was given main by SetMainWindow() and must not hand out the pointer once the window
  // is deleted.
  EXPECT_EQ(host_.ActiveOwner(), nullptr);
}

TEST_F(QtMessageBoxTest, BoxGoneWithItsOwnerAnswersNothing) {
  auto* owner = new QWidget;
  owner->show();
  QApplication::setActiveWindow(owner);
  // The owner is deleted from the event loop, after the callback has returned, and takes its
  // child, the box, with it.
  int answer = ShowAndAnswer(MB_OKCANCEL, "c", "t", [owner](QMessageBox*) { owner->deleteLater(); });
  // 0 is the id of no button, so a caller can tell this from Cancel.
  EXPECT_EQ(answer, 0);
}

}  // namespace
