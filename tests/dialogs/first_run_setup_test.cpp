// The first-run setup as the user meets it: the setup dialog, the choice of
// another program and its directory, driven by real key and mouse events,
// with the result checked in the settings file and the group database.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include "dialogs/SetupDlg.h"
#include "dialogs/support/ImportFixture.h"
#include "foundation/ParamTable.h"
#include "platform/PrivateProfile.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

using namespace testkit;

QDialog* ActiveDialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

QAbstractButton* Button(QWidget* dialog, const QString& text) {
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
    if (b->text() == text) return b;
  ADD_FAILURE() << "no button " << text.toStdString();
  return nullptr;
}

// The control a label leads to.
template <class T>
T* Field(QWidget* dialog, const QString& label) {
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->text() == label) return qobject_cast<T*>(l->buddy());
  ADD_FAILURE() << "no field " << label.toStdString();
  return nullptr;
}

// Runs the step once a modal dialog with that caption is up.
void WhenDialogShows(const QString& caption, std::function<void(QDialog*)> step) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, caption, step, tries] {
    QDialog* dialog = ActiveDialog();
    if (dialog && dialog->isVisible() && dialog->windowTitle() == caption) {
      timer->deleteLater();
      timer->stop();
      Pump();
      step(dialog);
    } else if (++*tries > 500) {
      timer->deleteLater();
      timer->stop();
      ADD_FAILURE() << "no dialog " << caption.toStdString() << ", but "
                    << (dialog ? dialog->windowTitle().toStdString() : "none");
      if (dialog) dialog->reject();
    }
  });
  timer->start(10);
}

// Presses "Use Information From Another Program..." by its mnemonic and
// waits until its command has returned: the dialogs it opens run inside that
// command, and the whole of it may pass within one turn of any polling loop.
void UseInformation(QDialog* setup) {
  QAbstractButton* use = Button(setup, "&Use Information From Another Program...");
  ASSERT_NE(use, nullptr);
  // Connected after the dialog's own handler, so it runs once that returns.
  bool returned = false;
  QObject context;
  QObject::connect(use, &QAbstractButton::clicked, &context, [&returned] { returned = true; });
  SendKey(setup, Qt::Key_U, Qt::AltModifier);
  QDeadlineTimer deadline(10000);
  while (!returned && !deadline.hasExpired()) {
    QEventLoop wait;
    QTimer::singleShot(10, &wait, &QEventLoop::quit);
    wait.exec();
  }
  EXPECT_TRUE(returned) << "the import did not end";
}

class FirstRunSetupTest : public ImportTest {
 protected:
  void TearDown() override {
    DeleteTopLevelWidgets();
    ImportTest::TearDown();
  }
  std::string Setting(const char* section, const char* key) const {
    return GetPrivateProfileString(section, key, "?", 256, dir.File("vorel.ini"));
  }
  // Runs the setup; the script acts on the setup dialog once it is up.  A
  // dialog the script did not expect would wait for input for ever: past
  // the watchdog's time each one still up is cancelled, as a failure.
  int RunSetup(std::function<void(QDialog*)> script) {
    WhenDialogShows("Marivel Setup", std::move(script));
    QTimer watchdog;
    watchdog.setInterval(15000);
    QObject::connect(&watchdog, &QTimer::timeout, [&watchdog] {
      watchdog.setInterval(100);
      if (QDialog* dialog = ActiveDialog()) {
        ADD_FAILURE() << "left open: " << dialog->windowTitle().toStdString();
        dialog->reject();
      }
    });
    watchdog.start();
    return RunFirstTimeSetup(nullptr);
  }
};

TEST_F(FirstRunSetupTest, WithANewsServerConfiguredNothingIsShown) {
  ParamTable::SetString(kParamServersNewsServer, "  news.example  ");
  EXPECT_EQ(RunFirstTimeSetup(nullptr), 1);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FirstRunSetupTest, ExitLeavesTheSettingsAsTheyWere) {
  bool shown = false;
  int result = RunSetup([&](QDialog* setup) {
    shown = true;
    EXPECT_NE(setup->findChild<QLabel*>(), nullptr);
    Click(Button(setup, "E&xit Marivel"));
  });
  EXPECT_TRUE(shown);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Setting("Servers", "NewsServer"), "");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(FirstRunSetupTest, OkNeedsANewsServerAndStoresWhatWasTypedThenOffersTheGroupList) {
  boxes.Answer({IDYES});
  int result = RunSetup([&](QDialog* setup) {
    QAbstractButton* ok = Button(setup, "OK");
    EXPECT_FALSE(ok->isEnabled());
    auto* news = Field<QLineEdit>(setup, "&News (NNTP) Server:");
    news->setFocus();
    Type(news, "  nntp.example ");
    EXPECT_TRUE(ok->isEnabled());
    auto* mail = Field<QLineEdit>(setup, "&Email Address:");
    mail->setFocus();
    Type(mail, "me@example");
    auto* zone = Field<QComboBox>(setup, "&Time Zone:");
    zone->setCurrentIndex(17);  // (GMT+05:30)
    Click(Button(setup, "&Automatically adjust for Daylight Savings Time"));
    Click(ok);
  });
  EXPECT_EQ(result, 2);
  EXPECT_EQ(Setting("Servers", "NewsServer"), "nntp.example");
  EXPECT_EQ(Setting("Profile", "EMailAddress"), "me@example");
  EXPECT_EQ(Setting("TimeZone", "MinutesFromGMT"), "330");
  EXPECT_EQ(Setting("TimeZone", "TimeZoneName"), "17");
  EXPECT_EQ(Setting("TimeZone", "ObserveDST"), "0");  // the default 1, unchecked
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].flags & (MB_TYPEMASK | MB_ICONMASK), MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Marivel Setup");
}

TEST_F(FirstRunSetupTest, TrumpetNewsFillsTheDialogAndItsGroupsReachTheDatabase) {
  Write("NEWS.PRM", {"nntp-host news.trumpet", "smtp-host mail.trumpet", "fullname Tru Pet",
                     "user tp", "site example.net"});
  Write("NEWS.INI", {"alt.read Y 1-40"});
  std::string shownCaption, shownPrompt;
  int result = RunSetup([&](QDialog* setup) {
    WhenDialogShows("Use Information From Another Program", [&](QDialog* choice) {
      Click(Button(choice, "&Trumpet News"));
      WhenDialogShows("Use Information From Trumpet News", [&](QDialog* where) {
        shownPrompt = where->findChild<QLabel*>()->text().toStdString();
        QAbstractButton* ok = Button(where, "OK");
        EXPECT_FALSE(ok->isEnabled());
        Type(where, QString::fromStdString(ForeignDir()));
        Click(Button(where, "OK"));
      });
      Click(Button(choice, "OK"));
    });
    UseInformation(setup);
    EXPECT_EQ(Field<QLineEdit>(setup, "&News (NNTP) Server:")->text(), "news.trumpet");
    EXPECT_EQ(Field<QLineEdit>(setup, "&Email Address:")->text(), "tp@example.net");
    // The mnemonic left the focus on the button, which Enter would press
    // again; from a field Enter goes to OK, the default button now.
    Click(Field<QLineEdit>(setup, "&News (NNTP) Server:"));
    SendKey(setup, Qt::Key_Return);
  });
  EXPECT_EQ(shownPrompt, "&Enter the name of the directory where Trumpet News is stored:");
  EXPECT_EQ(result, 1);  // the database holds groups: no question
  EXPECT_EQ(Setting("Servers", "NewsServer"), "news.trumpet");
  EXPECT_EQ(Setting("Servers", "MailServer"), "mail.trumpet");
  EXPECT_EQ(Setting("Profile", "FullName"), "Tru Pet");
  EXPECT_EQ(StoredNames(), std::vector<std::string>{"alt.read"});
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text,
            "The setup information has been copied.  Please verify that the information is "
            "correct.");
}

TEST_F(FirstRunSetupTest, AProgramThatCannotBeFoundIsReportedAndTheDialogStaysOpen) {
  int result = RunSetup([&](QDialog* setup) {
    WhenDialogShows("Use Information From Another Program", [&](QDialog* choice) {
      Click(Button(choice, "&WinVN"));
      Click(Button(choice, "&Copy program's list of newsgroups"));
      WhenDialogShows("Use Information From WinVN", [&](QDialog* where) {
        Type(where, QString::fromStdString(ForeignDir()));
        Click(Button(where, "OK"));
      });
      Click(Button(choice, "OK"));
    });
    UseInformation(setup);
    EXPECT_TRUE(setup->isVisible());
    Click(Button(setup, "E&xit Marivel"));
  });
  EXPECT_EQ(result, 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "Sorry!  Marivel was unable to locate file \"winvn.ini\", so it cannot use the "
            "program you selected.");
}

}  // namespace
