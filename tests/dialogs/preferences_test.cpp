// The Preferences sheet driven as the user drives it: every kind of control
// on every page, OK and Cancel, the presets, ranges, text limits, and the
// rule that only what the user changed is written back, whatever other code
// changed meanwhile.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "dialogs/Preferences.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "toolkit/support/DialogTestKit.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TempDir.h"
#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertyTab.h"
#include "toolkit/TColorList.h"

namespace {

using namespace testkit;

// Drives the Preferences sheet from a script inside its modal loop and then checks both the
// settings file and the set of settings reported as changed. Tests store starting values with
// Store, run the sheet with Run, and call Reopen when the answer must come from the file and not
// from memory. The page helpers bring the page they need to the front before they touch a control.
// These enumerators are the positions of the pages, used for selecting a page and for finding its
// tab.
enum PageNo { kUser, kSystem, kOnline, kNav, kDisplay, kColors, kPosting, kAttachments, kConfirm };

// Keeps one set of setting numbers for each notification, in order, so a test can tell how often
// settings were flushed and exactly what each flush changed.
class ChangeRecorder : public SettingsChangedSink {
 public:
  void OnSettingsChanged(const SetN& changed) override {
    // Copies the set into a standard one that can be compared and printed. Counting starts at 1,
    // so number 0 is not looked at.
    std::set<int> set;
    for (int i = 1; i < ParamTable::kCount; ++i)
      if (changed.Contains(static_cast<std::uint32_t>(i))) set.insert(i);
    // An empty set is recorded too, which separates a flush that changed nothing from no flush at
    // all.
    flushes.push_back(set);
  }
  std::vector<std::set<int>> flushes;
};

class PreferencesTest : public ::testing::Test {
 protected:
  // The settings are shared by the whole program, so they are reset and opened on this test's own
  // directory before the sink is attached.
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
    ParamTable::SetChangedSink(&changes);
  }
  void TearDown() override {
    // The sink is a member of this fixture and must be detached before it goes away.
    ParamTable::SetChangedSink(nullptr);
    DeleteTopLevelWidgets();
    ParamTable::ResetForTesting();
  }

  // Settings as a test starts with them, in the file.
  static void Store(const std::function<void()>& set) {
    set();
    // Puts the values in the file, which a later comparison of its text needs. The notification
    // this causes is cleared by Run.
    ParamTable::Flush();
  }
  // Forgets the cache, so that what follows reads the file.
  void Reopen() {
    // Detached first, so that reopening is not recorded. It is not attached again, so changes
    // after this call are not seen by the recorder.
    ParamTable::SetChangedSink(nullptr);
    ParamTable::ResetForTesting();
    ParamTable::Open(dir.Path().c_str());
  }
  std::string FileText() const {
    auto bytes = ReadWholeFile(dir.File("vorel.ini"));
    return std::string(bytes.begin(), bytes.end());
  }

  // Runs the sheet as ShowPreferences does, with the script inside it.
  int Run(const std::function<void()>& script) {
    // Drops what Store or an earlier run left, so that the count covers this run alone.
    changes.flushes.clear();
    // Held in a member so that the script can reach the sheet while Run blocks. A second run in
    // the same test replaces the first sheet.
    prefs = std::make_unique<PreferencesSheet>(nullptr);
    QObject context;
    // Queued before the modal loop starts, so the script runs inside it.
    QTimer::singleShot(0, &context, [script] {
      Pump();
      script();
    });
    // A failed ASSERT leaves the script with the sheet still open. After ten seconds this closes
    // it with a result of its own, so the test fails instead of hanging. On a normal return
    // `context` is destroyed and the timer with it.
    QTimer::singleShot(10000, &context, [this] { prefs->Sheet().Destroy(kScriptLeftOpen); });
    return prefs->Run();
  }
  TPropertyDialog& Sheet() { return prefs->Sheet(); }
  TPropertyPage* Open(int page) {
    // Selects the page directly; ClickTab goes the way of the user's mouse.
    Sheet().SelectPage(page);
    Pump();
    return Sheet().CurrentPage();
  }
  // Also changes the page in front, so even a plain check of a control moves the sheet.
  QWidget* Control(int page, int id) { return Open(page)->Item(id); }
  // Types over the edit's text.
  void TypeInto(int page, int id, const QString& text) {
    TPropertyPage* p = Open(page);
    // The focus comes first so that the typed text replaces the old text instead of adding to it.
    p->FocusDlgItem(id);
    Type(p->Item(id), text);
  }
  void ClickOn(int page, int id) {
    Click(Control(page, id));
    Pump();
  }
  // Moves the combo box one entry down by the keyboard.
  void ChooseNext(int page, int id) {
    TPropertyPage* p = Open(page);
    p->FocusDlgItem(id);
    // One step from the current entry, so the stored starting value decides which entry is
    // reached.
    SendKey(p->Item(id), Qt::Key_Down);
    Pump();
  }
  // Returns nothing because the page may refuse to be left; callers ask the tab strip which page
  // is current.
  void ClickTab(int index) {
    TPropertyTab* strip = Sheet().TabStrip();
    ClickAt(strip, strip->TabRect(index).center());
    Pump();
  }
  void PressOk() {
    Click(Sheet().Item(IDOK));
    Pump();
  }

  // Members are destroyed in reverse order, so the sheet goes first and the directory with the
  // settings file last.
  TempDir dir;
  ChangeRecorder changes;
  ScriptedMessageBoxHost boxes;
  std::unique_ptr<PreferencesSheet> prefs;
};

TEST_F(PreferencesTest, OkWithoutOpeningAPageWritesNothingAndTellsAnEmptyChange) {
  // Most of these values cannot be shown exactly by their controls. If OK wrote back what is
  // shown, the file would change.
  Store([] {
    ParamTable::SetColor(kParamColorsBrowserNormalColor, MakeColor(1, 2, 3));
    ParamTable::SetString(kParamTimeZoneMinutesFromGMT, "-300");
    ParamTable::SetInt(kParamTimeZoneTimeZoneName, 99);
    ParamTable::SetInt(kParamBrowserMaxNestLevel, 40);
  });
  std::string before = FileText();
  EXPECT_EQ(Run([this] { PressOk(); }), IDOK);
  // OK still sends one notification, with nothing in it.
  ASSERT_EQ(changes.flushes.size(), 1u);
  EXPECT_TRUE(changes.flushes[0].empty());
  EXPECT_EQ(FileText(), before);
}

TEST_F(PreferencesTest, EveryKindOfControlOnEveryPageReachesTheSettingsFile) {
  // The starting values are the opposite of, or one step before, what the script sets, so a
  // control that does nothing is noticed.
  Store([] {
    ParamTable::SetInt(kParamProfileDoAuthorization, 0);
    ParamTable::SetInt(kParamOnlineAutoDisconnect, 1);
    ParamTable::SetInt(kParamOnlineNoActivityTimeout, 300);
    ParamTable::SetInt(kParamOnlineAutoView, 0);
    ParamTable::SetInt(kParamBrowserCollapseThreads, 0);
    ParamTable::SetInt(kParamAttachmentPartitionMode, 0);
    ParamTable::SetInt(kParamAttachmentPartitionLines, 900);
    ParamTable::SetInt(kParamConfirmDefaultAction, 0);
    ParamTable::SetString(kParamTimeZoneMinutesFromGMT, "-300");
    ParamTable::SetInt(kParamTimeZoneTimeZoneName, 38);
    ParamTable::SetColor(kParamColorsArticleQuotedColor, TColorList::StandardColors()[0]);
  });
  int result = Run([this] {
    TypeInto(kUser, 102, "me@example.org");
    // Turns authorization on, which enables the user name edit.
    ClickOn(kUser, 105);
    EXPECT_TRUE(Control(kUser, 106)->isEnabled());
    TypeInto(kUser, 106, "reader");
    TypeInto(kSystem, 101, "news.example.org");
    // Both zones lie 300 minutes behind GMT, so the minutes stay the same and just the index, 38
    // to 39, records the choice.
    ChooseNext(kSystem, 103);  // from Eastern Time to Indiana (East)
    ClickOn(kSystem, 104);
    TypeInto(kOnline, 113, "7");
    ClickOn(kOnline, 103);
    // Turning the box off disables the seconds edit, but its 300 must survive.
    ClickOn(kOnline, 105);
    EXPECT_FALSE(Control(kOnline, 108)->isEnabled());
    ClickOn(kNav, 101);
    TypeInto(kDisplay, 109, "4");
    TypeInto(kDisplay, 110, "> |");
    // Moves from the first standard colour, stored above, to the second.
    ChooseNext(kColors, 105);
    // The string holds a backslash and an n, two characters, and is stored that way, not as a line
    // break.
    TypeInto(kPosting, 104, "%from% said:\\n");
    ClickOn(kPosting, 109);
    // Selects partition mode 1, which needs no line count; the 900 lines are kept although their
    // edit is off.
    ClickOn(kAttachments, 102);
    EXPECT_FALSE(Control(kAttachments, 104)->isEnabled());
    EXPECT_FALSE(Control(kAttachments, 103)->isEnabled());
    ClickOn(kAttachments, 107);
    ClickOn(kConfirm, 107);
    PressOk();
  });
  ASSERT_EQ(result, IDOK);
  EXPECT_TRUE(boxes.Boxes().empty());
  // From here on the values come from the file, so a change that stayed in memory would fail.
  Reopen();
  EXPECT_EQ(ParamTable::GetString(kParamProfileEMailAddress), "me@example.org");
  EXPECT_EQ(ParamTable::GetInt(kParamProfileDoAuthorization), 1);
  EXPECT_EQ(ParamTable::GetString(kParamProfileUserName), "reader");
  EXPECT_EQ(ParamTable::GetString(kParamServersNewsServer), "news.example.org");
  EXPECT_EQ(ParamTable::GetString(kParamTimeZoneMinutesFromGMT), "-300");
  EXPECT_EQ(ParamTable::GetInt(kParamTimeZoneTimeZoneName), 39);
  EXPECT_EQ(ParamTable::GetInt(kParamTimeZoneObserveDST), 0);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineRetryConnectAttempts), 7);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineAutoView), 2);
  // The go-offline seconds are kept while the box is off.
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineAutoDisconnect), 0);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineNoActivityTimeout), 300);
  EXPECT_EQ(ParamTable::GetInt(kParamBrowserCollapseThreads), 1);
  EXPECT_EQ(ParamTable::GetInt(kParamArticleTabSpacing), 4);
  EXPECT_EQ(ParamTable::GetString(kParamArticleQuotedTextMarkers), "> |");
  EXPECT_EQ(ParamTable::GetColor(kParamColorsArticleQuotedColor), TColorList::StandardColors()[1]);
  EXPECT_EQ(ParamTable::GetString(kParamMessageFollowUpString), "%from% said:\\n");
  EXPECT_EQ(ParamTable::GetInt(kParamMessageValidateAddresses), 0);
  EXPECT_EQ(ParamTable::GetInt(kParamAttachmentPartitionMode), 1);
  EXPECT_EQ(ParamTable::GetInt(kParamAttachmentPartitionLines), 900);
  EXPECT_EQ(ParamTable::GetInt(kParamAttachmentTextMode), 2);
  EXPECT_EQ(ParamTable::GetInt(kParamConfirmDefaultAction), 1);
}

TEST_F(PreferencesTest, CancelAfterChangesOnSeveralPagesLeavesEverySetting) {
  std::string before = FileText();
  int result = Run([this] {
    TypeInto(kUser, 101, "Somebody Else");
    ClickOn(kOnline, 111);
    ClickOn(kNav, 110);
    TypeInto(kPosting, 103, "| ");
    Click(Sheet().Item(IDCANCEL));
  });
  EXPECT_EQ(result, IDCANCEL);
  // Cancel sends no notification at all, unlike OK without changes, which sends an empty one.
  EXPECT_TRUE(changes.flushes.empty());
  EXPECT_EQ(FileText(), before);
}

TEST_F(PreferencesTest, OnlySettingsTheUserChangedAreWrittenOverChangesMadeMeanwhile) {
  // These are the values the sheet loads. Its controls go on showing them while other code changes
  // the settings below.
  Store([] {
    ParamTable::SetString(kParamProfileFullName, "Loaded Name");
    ParamTable::SetInt(kParamBrowserMaxNestLevel, 6);
    ParamTable::SetInt(kParamOnlineAutoView, 0);
  });
  int result = Run([this] {
    // Other code, while the sheet runs.
    ParamTable::SetString(kParamProfileFullName, "Changed Elsewhere");
    ParamTable::SetInt(kParamBrowserMaxNestLevel, 9);
    ParamTable::SetInt(kParamOnlineAutoView, 2);
    ParamTable::Flush();
    // Removes the notification of the other code's flush, so that the one counted below is from
    // OK.
    changes.flushes.clear();
    // The user visits every page, changes one field.
    for (int page = kUser; page <= kConfirm; ++page) Open(page);
    TypeInto(kUser, 102, "new@example.org");
    PressOk();
  });
  ASSERT_EQ(result, IDOK);
  ASSERT_EQ(changes.flushes.size(), 1u);
  // Exactly one setting is written. Had the sheet saved the stale values in its controls, the
  // three changes made meanwhile would be lost and listed here.
  EXPECT_EQ(changes.flushes[0], std::set<int>{kParamProfileEMailAddress});
  Reopen();
  EXPECT_EQ(ParamTable::GetString(kParamProfileFullName), "Changed Elsewhere");
  EXPECT_EQ(ParamTable::GetInt(kParamBrowserMaxNestLevel), 9);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineAutoView), 2);
  EXPECT_EQ(ParamTable::GetString(kParamProfileEMailAddress), "new@example.org");
}

TEST_F(PreferencesTest, LeavingAPageByItsTabWithABadNumberKeepsThePage) {
  int result = Run([this] {
    // One above the highest level allowed.
    TypeInto(kDisplay, 107, "16");
    ClickTab(kColors);
    // Stops the script if there is no box, since the next line reads the first one.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Value is not in the range 0 to 15.");
    EXPECT_EQ(Sheet().TabStrip()->Current(), kDisplay);
    // The limit itself is accepted, and the same tab can now be reached.
    TypeInto(kDisplay, 107, "15");
    ClickTab(kColors);
    EXPECT_EQ(Sheet().TabStrip()->Current(), kColors);
    PressOk();
  });
  ASSERT_EQ(result, IDOK);
  Reopen();
  EXPECT_EQ(ParamTable::GetInt(kParamBrowserMaxNestLevel), 15);
}

TEST_F(PreferencesTest, OkWithANumberOutsideItsRangeKeepsTheSheetOpen) {
  // The numbers lie outside their range, three of them by exactly one: 9, 1001 and 99.
  struct Case {
    int page;
    int id;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {kPosting, 105, "9", "Value is not in the range 10 to 1000."},
      {kPosting, 105, "1001", "Value is not in the range 10 to 1000."},
      {kAttachments, 104, "99", "Value is not in the range 100 to 32767."},
      {kOnline, 114, "40000", "Value is not in the range 0 to 32767."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string before = FileText();
    // The recorder of message boxes lives through the whole loop, so each case counts from what
    // was there before.
    std::size_t shown = boxes.Boxes().size();
    int result = Run([&] {
      TypeInto(c.page, c.id, c.text);
      PressOk();
      ASSERT_EQ(boxes.Boxes().size(), shown + 1);
      EXPECT_EQ(boxes.Boxes().back().text, c.message);
      EXPECT_TRUE(Sheet().Window()->isVisible());
      // Ends this case; the next one starts with a sheet of its own and an unchanged file.
      Click(Sheet().Item(IDCANCEL));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(FileText(), before);
  }
}

TEST_F(PreferencesTest, ADisabledSecondsEditOutOfRangeIsSavedWithinTheRangeNotWrapped) {
  Store([] {
    ParamTable::SetInt(kParamOnlineAutoDisconnect, 1);
    ParamTable::SetInt(kParamOnlineNoActivityTimeout, 300);
  });
  int result = Run([this] {
    // Typed while the edit is enabled. The next click disables it, so OK does not refuse the
    // number.
    TypeInto(kOnline, 108, "99999");
    ClickOn(kOnline, 105);
    EXPECT_FALSE(Control(kOnline, 108)->isEnabled());
    PressOk();
  });
  ASSERT_EQ(result, IDOK);
  Reopen();
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineAutoDisconnect), 0);
  // The number is limited to the top of the range. Cut to 16 signed bits, 99999 would have become
  // -31073.
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineNoActivityTimeout), 32767);
}

TEST_F(PreferencesTest, ThePresetsChangeTheControlsAndOkStoresThem) {
  // The values differ from what the first preset sets, so each of its four changes shows. The
  // keep-alive pair is given values of its own to prove that it is left alone.
  Store([] {
    ParamTable::SetInt(kParamOnlineAutoView, 2);
    ParamTable::SetInt(kParamOnlineAutoDisconnect, 0);
    ParamTable::SetInt(kParamOnlineNoActivityTimeout, 120);
    ParamTable::SetInt(kParamOnlineSendKeepAliveMsgs, 1);
    ParamTable::SetInt(kParamOnlineKeepAlivePeriod, 45);
    ParamTable::SetInt(kParamOnlineEnablePriorityTask, 0);
  });
  // Online defaults leave the keep-alive alone.
  ASSERT_EQ(Run([this] {
              // The button just fills in the controls; the settings change with OK.
              ClickOn(kOnline, 110);
              PressOk();
            }),
            IDOK);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineAutoView), 0);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineAutoDisconnect), 1);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineNoActivityTimeout), 300);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineSendKeepAliveMsgs), 1);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineKeepAlivePeriod), 45);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineEnablePriorityTask), 1);
  ASSERT_EQ(Run([this] {
              // The second preset starts from what the first run stored and does reset the
              // keep-alive, from 1 and 45 to 0 and 0.
              ClickOn(kOnline, 111);
              PressOk();
            }),
            IDOK);
  Reopen();
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineAutoView), 1);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineAutoDisconnect), 1);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineNoActivityTimeout), 0);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineSendKeepAliveMsgs), 0);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineKeepAlivePeriod), 0);
  EXPECT_EQ(ParamTable::GetInt(kParamOnlineEnablePriorityTask), 0);
}

TEST_F(PreferencesTest, TurningRememberingOffLeavesNoPasswordInTheFile) {
  Store([] {
    ParamTable::SetInt(kParamProfileDoAuthorization, 1);
    ParamTable::SetInt(kParamProfileSavePassword, 1);
    ParamTable::SetPassword(kParamProfilePassword, "secret");
  });
  int result = Run([this] {
    // While remembering is on, the edit holds the stored password.
    EXPECT_EQ(Open(kUser)->GetDlgItemString(109), "secret");
    // Turning remembering off disables the password edit and the control after it.
    ClickOn(kUser, 108);
    EXPECT_FALSE(Control(kUser, 109)->isEnabled());
    EXPECT_FALSE(Control(kUser, 110)->isEnabled());
    // Without authorization the user name and the remember box are off too. The save must still
    // record that remembering was turned off.
    ClickOn(kUser, 105);
    EXPECT_FALSE(Control(kUser, 106)->isEnabled());
    EXPECT_FALSE(Control(kUser, 108)->isEnabled());
    PressOk();
  });
  ASSERT_EQ(result, IDOK);
  Reopen();
  EXPECT_EQ(ParamTable::GetInt(kParamProfileSavePassword), 0);
  // Read after reopening, so the password is gone from the file and not just from memory.
  EXPECT_EQ(ParamTable::GetString(kParamProfilePassword), "");
  EXPECT_EQ(ParamTable::GetInt(kParamProfileDoAuthorization), 0);
}

TEST_F(PreferencesTest, TheEditsTakeTypingUpToWhatTheFileKeeps) {
  // `limit` is the number of characters the edit takes.
  struct Case {
    int page;
    int id;
    int setting;
    int limit;
  };
  const Case cases[] = {
      {kUser, 102, kParamProfileEMailAddress, 255}, {kUser, 101, kParamProfileFullName, 79},
      {kUser, 104, kParamProfileOrganization, 255}, {kUser, 103, kParamProfileReplyTo, 255},
      {kSystem, 101, kParamServersNewsServer, 255}, {kSystem, 102, kParamServersMailServer, 255},
      {kPosting, 103, kParamMessageQuotePrefix, 19}, {kPosting, 104, kParamMessageFollowUpString, 199},
      {kPosting, 101, kParamMessageMailReplyString, 199},
      {kPosting, 108, kParamMessageForwardString, 199},
  };
  // Both boxes must be on, or the user name and password edits below would be disabled and take no
  // keys.
  ParamTable::SetInt(kParamProfileDoAuthorization, 1);
  ParamTable::SetInt(kParamProfileSavePassword, 1);
  Run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      // Fills all but one place, then types two letters: "b" takes the last place and "c" is
      // refused. With a limit of 19 that is 18 times "a" and "b". An edit too short or too long by
      // one would fail.
      TypeInto(c.page, c.id, QString(c.limit - 1, 'a') + "bc");
      EXPECT_EQ(Open(c.page)->GetDlgItemString(c.id), std::string(static_cast<std::size_t>(c.limit - 1), 'a') + "b");
    }
    for (int id : {106, 109}) {
      // The user name and the password both stop at 79.
      TypeInto(kUser, id, QString(80, 'u'));
      EXPECT_EQ(Open(kUser)->GetDlgItemString(id).size(), 79u);
    }
    Click(Sheet().Item(IDCANCEL));
  });
}

TEST_F(PreferencesTest, StoredValuesTheControlsCannotShowStayAsStored) {
  // A zone index the list lacks, a colour off the palette, a level above
  // the range and a text longer than the edit takes: shown as near as the
  // controls can, and kept when the user does not change them.
  std::string organization(300, 'o');
  Store([&] {
    ParamTable::SetString(kParamTimeZoneMinutesFromGMT, "-300");
    ParamTable::SetInt(kParamTimeZoneTimeZoneName, 99);
    ParamTable::SetColor(kParamColorsBrowserNormalColor, MakeColor(1, 2, 3));
    ParamTable::SetInt(kParamBrowserMaxNestLevel, 40);
    ParamTable::SetInt(kParamOnlineAutoView, 7);
    ParamTable::SetString(kParamProfileOrganization, organization);
  });
  std::string before = FileText();
  int result = Run([this, &organization] {
    // The limit is for typing; a longer stored text is shown whole.
    EXPECT_EQ(Open(kUser)->GetDlgItemString(104), organization);
    auto* zones = qobject_cast<QComboBox*>(Control(kSystem, 103));
    // Zone index 99 is not in the list, so a zone that fits the stored minutes is shown: -300 is
    // five hours behind GMT.
    EXPECT_EQ(zones->currentText().toStdString(), "(GMT-05:00) Eastern Time (US & Canada)");
    Open(kColors);
    // The stored 40 is shown as 15, the top of the range, but is not written back because the user
    // did not change it.
    EXPECT_EQ(Open(kDisplay)->GetDlgItemString(107), "15");
    Open(kOnline);
    PressOk();
  });
  ASSERT_EQ(result, IDOK);
  // Equal text shows that none of the substitutes on display was saved.
  EXPECT_EQ(FileText(), before);
}

TEST_F(PreferencesTest, TheHelpIsThatOfThePageInFront) {
  HelpRecorder help;
  Run([this] {
    Open(kNav);
    Click(Sheet().Item(kHelpButtonId));
    Open(kConfirm);
    Click(Sheet().Item(kHelpButtonId));
    Click(Sheet().Item(IDCANCEL));
  });
  // The same button gives a different topic for each page, in the order the pages were opened.
  EXPECT_EQ(help.ids, (std::vector<int>{20702, 20673}));
}

// The file cannot hold a line break: one pasted into a one-line edit must
// not make the save fail after the sheet has closed, losing every change.
TEST_F(PreferencesTest, APastedLineBreakIsStoredAsABlank) {
  int result = Run([this] {
    QApplication::clipboard()->setText("Line one\r\nLine two");
    TPropertyPage* page = Open(kUser);
    page->FocusDlgItem(104);
    // Pasting by keyboard brings the text in whole, as typing single characters would not.
    SendKey(page->Item(104), Qt::Key_V, Qt::ControlModifier);
    Pump();
    PressOk();
  });
  ASSERT_EQ(result, IDOK);
  Reopen();
  // The carriage return and line feed together become one blank, not two.
  EXPECT_EQ(ParamTable::GetString(kParamProfileOrganization), "Line one Line two");
}

}  // namespace
