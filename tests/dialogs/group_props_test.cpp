// The group properties sheet through its real pages: every kind of control
// in both modes, checked in the record, grpprops.dat and the settings file;
// Cancel; validation on leaving a page by its tab and at OK; and the
// properties of several groups with mixed sections through the group
// database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "database/groups/GroupFile.h"
#include "database/groups/GroupHosts.h"
#include "dialogs/GroupPropPage.h"
#include "dialogs/GroupPropsDlg.h"
#include "foundation/ParamTable.h"
#include "messages/SignatureTable.h"
#include "toolkit/support/DialogTestKit.h"
#include "support/GroupDbFixture.h"
#include "support/ScriptedMessageBoxHost.h"
#include "toolkit/DialogWindow.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertyTab.h"

namespace {

using namespace testkit;

// Opens the real sheet modally and works it from a script that a zero-delay timer starts inside
// the modal event loop. A test hands WithSheet a call that opens the sheet and a script for it.
// The script brings pages forward with Show, works controls by their ids and ends with Ok or
// Cancel, after which the blocked call returns. Only then does the test read the outcome from the
// default record, the group database or the files on disk. The enumerators are positions in the
// tab strip, so their order has to match it.
enum Page { kMarkRead, kPurge, kPurgeWhen, kRetrieve, kPosting, kAttach };

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so a before/after comparison also works when the file does not exist yet.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Helpers find the sheet through the active modal widget instead of keeping a pointer, so they
// also work when library code creates the sheet and destroys it.
class GroupPropsTest : public GroupDbTest {
 protected:
  // The default properties are one shared instance, so they are reset here and again in TearDown
  // to keep a change made by one test out of the next.
  void SetUp() override {
    GroupDbTest::SetUp();
    DefGroupProps::ResetForTesting();
  }
  // The host goes first: EditGroups installs a local object, and its ASSERT can return before the
  // line that takes the host out again. The database of the base class is torn down last, after
  // the widgets that may use it.
  void TearDown() override {
    InstallGroupPropsHost(nullptr);
    DeleteTopLevelWidgets();
    DefGroupProps::ResetForTesting();
    GroupDbTest::TearDown();
  }

  // The sheet that runs modal now.
  static TPropertyDialog* Sheet() {
    // Null when nothing is modal, or when the modal window is not a DialogWindow owned by a
    // property dialog. The tests use this to tell whether the sheet is still open.
    auto* window = dynamic_cast<DialogWindow*>(QApplication::activeModalWidget());
    return window ? dynamic_cast<TPropertyDialog*>(window->Owner()) : nullptr;
  }
  // Brings the page to the front by a click on its tab.
  static FDialog* Show(int page) {
    // The page returned is the one in front after the click. If the current page refuses to be
    // left, that is still the old page, not the one asked for.
    TPropertyTab* strip = Sheet()->TabStrip();
    ClickAt(strip, strip->TabRect(page).center());
    Pump();
    return Sheet()->CurrentPage();
  }
  static void ClickBox(FDialog* page, int id) {
    QWidget* w = page->Item(id);
    // ASSERT leaves just this helper; the calling script goes on with its next step.
    ASSERT_NE(w, nullptr) << id;
    Click(w);
    Pump();
  }
  static void TypeInto(FDialog* page, int id, const QString& text) {
    // The edit needs the focus before the keys arrive. The values expected later hold just the
    // typed text, so typing has to replace what the edit held.
    page->FocusControl(page->Item(id));
    Type(page->Item(id), text);
  }
  // The user picks the entry below (or above) the current one.
  static void ChooseNext(FDialog* page, int id, int key = Qt::Key_Down) {
    // The key moves one entry from wherever the combo box stands, so the result depends on the
    // entry selected before.
    page->FocusControl(page->Item(id));
    SendKey(page->Item(id), key);
    Pump();
  }
  // Sends the command straight to the sheet. If a page fails its check the sheet stays up and
  // Sheet() is still not null afterwards.
  static void Ok() { Sheet()->Command(IDOK); Pump(); }
  static void Cancel() { Sheet()->Command(IDCANCEL); Pump(); }

  // Runs `call` (which runs a sheet modal) with the script inside it.
  static void WithSheet(const std::function<void()>& call, const std::function<void()>& script) {
    // The timer is queued before `call` blocks, so it fires in the modal loop. It belongs to
    // `context`, which dies with this method, so a call that returns without running a loop cannot
    // leave the script to fire in a later test.
    QObject context;
    QTimer::singleShot(0, &context, [script] {
      Pump();
      if (Sheet())
        script();
      else
        ADD_FAILURE() << "no sheet came up";
      if (Sheet()) Sheet()->Command(IDCANCEL);  // a failed script ends the run
    });
    call();
  }

  std::string Ini() const { return ReadText(dir.File("vorel.ini")); }
  // Opens a fresh view for each call, so the answer does not come from the view through which the
  // sheet was run.
  GroupProps Props(const char* group) {
    GroupFileView view(docMgr);
    return view.GetGroupPropsByName(group);
  }
  // The database edits groups by index, so names are looked up first and must have been merged
  // before. The host, the view and the set are locals, which works because EditProperties does not
  // return until the sheet has closed.
  void EditGroups(const std::vector<std::string>& names, const std::function<void()>& script) {
    GroupPropsDialogHost host(nullptr);
    InstallGroupPropsHost(&host);
    GroupFileView view(docMgr);
    SetN set;
    for (const auto& name : names) {
      std::int32_t index = -1;
      ASSERT_TRUE(view.File().FindByName(name, index));
      set.Add(static_cast<std::uint32_t>(index));
    }
    WithSheet([&] { view.File().EditProperties(set); }, script);
    InstallGroupPropsHost(nullptr);
  }
};

TEST_F(GroupPropsTest, DefaultsModeEditsEveryKindOfControlAndSavesOnOk) {
  // Gives the Posting page an organization to show, and the save an old value to replace.
  ParamTable::SetString(kParamProfileOrganization, "Old Org");
  ParamTable::Flush();
  WithSheet([] { EditDefaultGroupProps(nullptr); }, [] {
    FDialog* page = Show(kMarkRead);
    EXPECT_EQ(page->Item(kOverrideBox), nullptr) << "no override box for the defaults";
    EXPECT_TRUE(page->Item(103)->isEnabled());
    ClickBox(page, 103);  // mark new read: 1 -> 0

    page = Show(kPurge);
    // The days edit is off while the mode is "no longer available", which needs no number.
    EXPECT_FALSE(page->Item(218)->isEnabled());
    ChooseNext(page, 217, Qt::Key_Up);  // read without bodies: no longer available -> older than
    EXPECT_TRUE(page->Item(218)->isEnabled()) << "the mode takes days";
    TypeInto(page, 218, "12");
    ClickBox(page, 237);  // global, 1 -> 0

    page = Show(kPurgeWhen);
    ClickBox(page, 235);  // purge on exit 0 -> 1
    // This box can be used once purging on exit is checked.
    EXPECT_TRUE(page->Item(236)->isEnabled());
    ClickBox(page, 239);
    TypeInto(page, 240, "35");

    page = Show(kRetrieve);
    ClickBox(page, 123);
    TypeInto(page, 124, "321");
    ClickBox(page, 128);  // get all headers

    page = Show(kPosting);
    auto* list = page->ItemAs<QListWidget>(137);
    ASSERT_NE(list, nullptr);
    // Sorted by header name; Control and Approved only with ShowAllFields.
    EXPECT_EQ(list->count(), 12);
    // With the defaults a row is the header name, a tab and the value. The two hidden headers make
    // the count 12 instead of the 14 seen with ShowAllFields.
    EXPECT_TRUE(list->item(0)->text().startsWith("Bcc\t"));
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_FALSE(list->item(i)->text().startsWith("Control"));
      if (list->item(i)->text().startsWith("Organization")) {
        EXPECT_EQ(list->item(i)->text(), "Organization\tOld Org");
        // Selecting the row puts its name into the label and its value into the edit below the
        // list.
        list->setCurrentRow(i);
      }
    }
    Pump();
    EXPECT_EQ(page->GetDlgItemString(139), "&Value for Organization:");
    TypeInto(page, 140, "New Org");
    page->FocusControl(list);  // the row takes the value when the edit loses the focus
    Pump();
    EXPECT_EQ(list->currentItem()->text(), "Organization\tNew Org");

    page = Show(kAttach);
    // The blanks around the path must be gone from the stored record, which is expected to hold
    // "/tmp".
    TypeInto(page, 145, "  /tmp  ");
    Ok();
  });
  // One OK feeds two places: the per-group defaults go into this record and grpprops.dat, the
  // global purge settings into the settings file.
  const GroupProps& d = DefGroupProps::Instance();
  EXPECT_EQ(d.markNewRead, 0);
  EXPECT_EQ(d.purgeReadNoBody.mode, 1);
  EXPECT_EQ(d.purgeReadNoBody.days, 12);
  EXPECT_EQ(d.limitHeaders, 1);
  EXPECT_EQ(d.headerLimit, 321);
  EXPECT_EQ(d.emptyGroupAction, kEmptyGroupGetAllHeaders);
  // Field 10 is Organization. The new text is expected both here and in the profile setting
  // checked at the end.
  EXPECT_EQ(d.GetFieldValue(10), "New Org");
  EXPECT_EQ(GroupProps::Text(d.attachDir), "/tmp");
  // The stored defaults and the settings file.
  std::ifstream in(dir.File("grpprops.dat"), std::ios::binary);
  // Reading into a fresh record shows that the file was written, not just the instance in memory.
  GroupProps stored;
  stored.Read(in, true);
  EXPECT_EQ(stored.headerLimit, 321);
  const std::string ini = Ini();
  EXPECT_NE(ini.find("PurgeOnExit=1"), std::string::npos);
  EXPECT_NE(ini.find("CompressOnExit=1"), std::string::npos);
  EXPECT_NE(ini.find("CompressPercent=35"), std::string::npos);
  EXPECT_NE(ini.find("PurgeByNumber=0"), std::string::npos);
  EXPECT_NE(ini.find("Organization=\"New Org\""), std::string::npos) << ini;
}

TEST_F(GroupPropsTest, CancelAfterChangesKeepsDefaultsAndSettings) {
  const std::string before = Ini();
  WithSheet([] { EditDefaultGroupProps(nullptr); }, [] {
    FDialog* markRead = Show(kMarkRead);
    // One change of each kind is made: this box belongs to the default record, the one on the next
    // page to a global setting.
    ClickBox(markRead, 104);
    EXPECT_FALSE(markRead->IsDlgItemChecked(104)) << "the page took the change";
    FDialog* purgeWhen = Show(kPurgeWhen);
    ClickBox(purgeWhen, 234);
    EXPECT_FALSE(purgeWhen->IsDlgItemChecked(234));
    Cancel();
  });
  EXPECT_EQ(DefGroupProps::Instance().markMarkedRead, 1);
  EXPECT_EQ(ParamTable::GetInt(kParamPurgingPurgeOnNewHeaders), 1);
  EXPECT_EQ(Ini(), before);
  // With Cancel the defaults file is not even created.
  EXPECT_FALSE(FileExists(dir.File("grpprops.dat")));
}

TEST_F(GroupPropsTest, AFailedValidationKeepsThePageAndCancelThenKeepsTheGlobalSettings) {
  ScriptedMessageBoxHost boxes;
  WithSheet([] { EditDefaultGroupProps(nullptr); }, [&] {
    // This page can be left without complaint, so its change is pending when the later check
    // fails. It must not reach the settings before the whole sheet is accepted.
    ClickBox(Show(kPurgeWhen), 235);  // a global setting, changed first
    FDialog* page = Show(kRetrieve);
    // Turns the header limit on, so that its number is checked.
    ClickBox(page, 123);
    TypeInto(page, 124, "32767");  // one past what the record keeps
    // The click on the tab triggers the check; the page returned is not needed because the move is
    // refused.
    Show(kAttach);
    EXPECT_EQ(Sheet()->TabStrip()->Current(), kRetrieve) << "the page refused to be left";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Value is not in the range 0 to 32766.");
    Ok();  // refused again, nothing read
    EXPECT_NE(Sheet(), nullptr);
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    Cancel();
  });
  EXPECT_EQ(ParamTable::GetInt(kParamPurgingPurgeOnExit), 0);
  // 500 is the limit the defaults start with; neither the refused 32767 nor a clipped value got
  // in.
  EXPECT_EQ(DefGroupProps::Instance().headerLimit, 500);
}

TEST_F(GroupPropsTest, AttachmentDirectoryMustNameADirectoryWhileEditable) {
  ScriptedMessageBoxHost boxes;
  // The path exists but is a file, so a check for mere existence would let it pass.
  WriteWholeFile(dir.File("plain.txt"), {'x'});
  Merge({"test.alpha"});
  EditGroups({"test.alpha"}, [&] {
    FDialog* page = Show(kAttach);
    EXPECT_FALSE(page->Item(145)->isEnabled()) << "the defaults apply";
    ClickBox(page, kOverrideBox);
    EXPECT_TRUE(page->Item(145)->isEnabled());
    TypeInto(page, 145, QString::fromStdString(dir.File("plain.txt")));
    Ok();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Attachment directory " + dir.File("plain.txt") + " does not exist.");
    // The bad path is still in the edit, but with the override off it is not checked, and the
    // second OK adds no box.
    ClickBox(page, kOverrideBox);  // back to the defaults: accepted as it stands
    Ok();
  });
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  const GroupProps props = Props("test.alpha");
  EXPECT_EQ(props.selAttach, kSelDefault);
}

TEST_F(GroupPropsTest, OneGroupShowsTheValuesInForceAndOwnsWhatIsChecked) {
  Merge({"test.alpha"});
  GroupProps defaults = DefGroupProps::Get();
  // 777 differs from the initial 500, so the page can show it only by reading the current
  // defaults.
  defaults.headerLimit = 777;
  DefGroupProps::Update(defaults);
  EditGroups({"test.alpha"}, [] {
    FDialog* page = Show(kRetrieve);
    auto* box = page->ItemAs<QCheckBox>(kOverrideBox);
    EXPECT_EQ(box->checkState(), Qt::Unchecked);
    EXPECT_EQ(page->GetDlgItemString(124), "777") << "the defaults in force, greyed";
    EXPECT_FALSE(page->Item(124)->isEnabled());
    EXPECT_TRUE(page->Item(125)->isEnabled()) << "the highest number is the group's own";
    TypeInto(page, 125, "17");
    // Overriding starts from the values shown, which is why the group later owns 777 although
    // nobody typed it.
    ClickBox(page, kOverrideBox);
    EXPECT_TRUE(page->Item(123)->isEnabled());
    ClickBox(page, 119);  // retrieve all bodies
    FDialog* posting = Show(kPosting);
    // For a group a row has a middle column, "Default" while the field follows the defaults and
    // empty once it has its own value.
    EXPECT_TRUE(posting->ItemAs<QListWidget>(137)->item(0)->text().startsWith("Bcc\tDefault\t"));
    Ok();
  });
  GroupFileView view(docMgr);
  std::int32_t index = -1;
  ASSERT_TRUE(view.File().FindByName("test.alpha", index));
  // The highest number is kept in the group database, outside the properties record, and is saved
  // without any override.
  EXPECT_EQ(view.File().GetHighWater(index), 17u);
  const GroupProps props = Props("test.alpha");
  EXPECT_EQ(props.selRetrieve, kSelOwn);
  EXPECT_EQ(props.retrieveAllBodies, 1);
  EXPECT_EQ(props.headerLimit, 777);
  EXPECT_EQ(props.selMarkRead, kSelDefault);
}

TEST_F(GroupPropsTest, SeveralGroupsTakeOnlyTheSectionsTheUserSet) {
  Merge({"test.alpha", "test.beta"});
  // test.alpha has its own Marking Read, test.beta follows the defaults.
  EditGroups({"test.alpha"}, [] {
    FDialog* page = Show(kMarkRead);
    ClickBox(page, kOverrideBox);
    ClickBox(page, 103);
    Ok();
  });
  ASSERT_EQ(Props("test.alpha").selMarkRead, kSelOwn);
  EditGroups({"test.alpha", "test.beta"}, [] {
    FDialog* page = Show(kMarkRead);
    // One group overrides the section and the other does not, so the box shows the third state and
    // the controls stay off.
    EXPECT_EQ(page->ItemAs<QCheckBox>(kOverrideBox)->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(page->Item(103)->isEnabled());
    page = Show(kRetrieve);
    EXPECT_FALSE(page->Item(125)->isVisible()) << "no highest number for several groups";
    page = Show(kPurge);
    // The section is written to both groups only when the box is fully checked. The loop clicks
    // until it is, whatever state it starts from.
    auto* box = page->ItemAs<QCheckBox>(kOverrideBox);
    while (box->checkState() != Qt::Checked) ClickBox(page, kOverrideBox);
    EXPECT_TRUE(page->Item(213)->isEnabled());
    // The preset fills in several rows at once; the next lines check two of them, and the saved
    // records show the same values.
    ClickBox(page, 213);  // Medium
    EXPECT_EQ(page->ItemAs<QComboBox>(230)->currentText(), "When the article is older than:");
    EXPECT_EQ(page->GetDlgItemString(231), "15");
    EXPECT_EQ(page->ItemAs<QComboBox>(226)->currentText(), "When the article is no longer available");
    Ok();
  });
  for (const char* name : {"test.alpha", "test.beta"}) {
    const GroupProps props = Props(name);
    EXPECT_EQ(props.selPurge, kSelOwn) << name;
    EXPECT_EQ(props.purgeUnreadBody.mode, 0) << name;
    EXPECT_EQ(props.purgeUnreadBody.days, 15) << name;
    EXPECT_EQ(props.purgeReadBody.mode, 2) << name;
  }
  // The mixed Marking Read section was left alone, so each group keeps its own state: test.alpha
  // its 0 from the first run, test.beta the defaults.
  EXPECT_EQ(Props("test.alpha").selMarkRead, kSelOwn);
  EXPECT_EQ(Props("test.alpha").markNewRead, 0);
  EXPECT_EQ(Props("test.beta").selMarkRead, kSelDefault);
}

TEST_F(GroupPropsTest, PostingFieldsSignatureAndLongValues) {
  Merge({"test.alpha"});
  {
    // The table is saved and gone before the sheet opens, so the page has to find "Work" in the
    // stored signatures.
    SignatureTable table;
    table.Add(Signature("Work", "Regards", ""));
    table.Save();
  }
  ParamTable::SetInt(kParamMessageShowAllFields, 1);
  const QString longValue = QString(1022, QChar('k'));
  EditGroups({"test.alpha"}, [&] {
    FDialog* page = Show(kPosting);
    auto* list = page->ItemAs<QListWidget>(137);
    EXPECT_EQ(list->count(), 14) << "every field with ShowAllFields";
    auto* signatures = page->ItemAs<QComboBox>(135);
    EXPECT_EQ(signatures->currentText(), "[None]");
    ClickBox(page, kOverrideBox);
    ChooseNext(page, 135);  // "[None]" -> "Work"
    EXPECT_EQ(signatures->currentText(), "Work");
    // Keywords: its own value, a long one.
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().startsWith("Keywords")) list->setCurrentRow(i);
    Pump();
    // Gives the selected field its own value, which enables the edit.
    ClickBox(page, 138);
    EXPECT_TRUE(page->Item(140)->isEnabled());
    // 1026 characters are typed and the last four are dropped.
    TypeInto(page, 140, longValue + "more");  // the edit stops at 1022
    page->FocusControl(list);
    Pump();
    EXPECT_EQ(list->currentItem()->text(), "Keywords\t\t" + longValue);
    Ok();
  });
  const GroupProps props = Props("test.alpha");
  EXPECT_EQ(GroupProps::Text(props.signature), "Work");
  // Index 7 is Keywords in both arrays. Field 0 was not touched and must still follow the
  // defaults.
  EXPECT_EQ(props.fieldSel[7], kSelOwn);
  EXPECT_EQ(props.GetFieldValue(7), longValue.toStdString());
  EXPECT_EQ(props.fieldSel[0], kSelDefault);
}

}  // namespace
