// The Signatures dialog end to end over a SIG.DAT and the default group
// properties in a temporary home: add, rename, edit, delete, the default
// signature, files of every kind (a pipe among them) and the text limit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "database/articles/GroupProps.h"
#include "dialogs/support/ScriptedChooser.h"
#include "foundation/ParamTable.h"
#include "messages/SignatureTable.h"
#include "messages/windows/SigDlg.h"
#include "toolkit/support/DialogTestKit.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TempDir.h"
#include "toolkit/FListBox.h"

namespace {

// Runs the real dialog on files in a temporary home. A test seeds SIG.DAT, works the controls by
// their numbers while the dialog is modal, then reads the file and the default properties back. In
// these tests 101 is the list of signatures, 102 adds, 103 deletes, 106 is the file name, 107
// renames, 109 is the text and 113 the list for the default signature.
class SigDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings and default properties are shared by the whole process, so what an earlier test
    // left is dropped before the new home is opened.
    ParamTable::ResetForTesting();
    DefGroupProps::ResetForTesting();
    ParamTable::Open(home.Path().c_str());
  }
  void TearDown() override {
    // Widgets go first, while the settings they may still use are in place.
    testkit::DeleteTopLevelWidgets();
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
  }

  std::string SigDat() const {
    // Read in binary mode so that the checks see CR LF exactly as stored.
    std::ifstream in(home.File("SIG.DAT"), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void WriteFile(const std::string& path, const std::string& text) {
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // when the function returns.
    std::ofstream(path, std::ios::binary) << text;
  }
  // A table saved before the dialog opens.
  void Seed(std::initializer_list<Signature> sigs, const std::string& defaultName = "") {
    // Goes through the real table, so the seeded file has the format that the dialog reads.
    SignatureTable table;
    for (const Signature& s : sigs) table.Add(s);
    table.Save();
    if (!defaultName.empty()) DefGroupProps::SetSignatureName(defaultName);
  }

  static QWidget* W(SigDlg& d, int id) { return d.Item(id); }
  static std::vector<std::string> Entries(SigDlg& d, int id) {
    std::vector<std::string> out;
    auto* list = d.ItemAs<QListWidget>(id);
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->text().toStdString());
    return out;
  }
  static std::string Chosen(SigDlg& d, int id) {
    auto* list = d.ItemAs<QListWidget>(id);
    // With no current row there is no item to ask, so the result is an empty string.
    return list->currentRow() >= 0 ? list->currentItem()->text().toStdString() : "";
  }
  static std::string TextLabel(SigDlg& d) {
    return d.ItemAs<QLabel>(SigDlg::kTextLabelId)->text().toStdString();
  }
  static void Choose(SigDlg& d, int id, const std::string& entry) {
    auto* list = d.ItemAs<QListWidget>(id);
    // Takes the focus away from an edit first, as a real click on the list would.
    list->setFocus();
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text().toStdString() == entry) {
        // Sends a press and a release to the middle of the row, so the dialog hears of the choice
        // just as it does from a user.
        const QRect r = list->visualItemRect(list->item(i));
        QPoint p = r.center();
        QMouseEvent press(QEvent::MouseButtonPress, p, list->viewport()->mapToGlobal(p),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, list->viewport()->mapToGlobal(p),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &release);
        testkit::Pump();
        return;
      }
    // A missing entry is reported but does not stop the test, so later checks may fail because of
    // it.
    ADD_FAILURE() << "no entry " << entry;
  }
  static void TypeInto(SigDlg& d, int id, const std::string& text) {
    d.FocusDlgItem(id);
    // Selecting the old contents makes the typed text replace them. The control is either a
    // one-line or a many-line edit, so only one of the two casts gives a pointer.
    if (auto* line = d.ItemAs<QLineEdit>(id)) line->selectAll();
    if (auto* edit = d.ItemAs<QPlainTextEdit>(id)) edit->selectAll();
    testkit::Type(W(d, id), QString::fromStdString(text));
    testkit::Pump();
  }
  // Presses the button; a name dialog it opens gets `name` and OK.
  static void PressWithName(SigDlg& d, int id, const std::string& name, bool thenCancel = false) {
    // The timer has to be set before the click, because the name dialog runs its own loop and the
    // click does not return until that has ended.
    QTimer::singleShot(0, [name, thenCancel] {
      testkit::Pump();
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      QLineEdit* edit = dialog->findChild<QLineEdit*>();
      edit->setFocus();
      edit->selectAll();
      testkit::Type(edit, QString::fromStdString(name));
      // Return presses OK. If the name is refused, the dialog stays up, and a test that expects
      // this passes thenCancel so that Escape ends it; otherwise the click would never return.
      testkit::SendKey(dialog, Qt::Key_Return);
      testkit::Pump();
      // A refused name keeps the dialog open.
      if (thenCancel && QApplication::activeModalWidget() == dialog)
        testkit::SendKey(dialog, Qt::Key_Escape);
    });
    testkit::Click(W(d, id));
    testkit::Pump();
  }

  TempDir home;
  ScriptedMessageBoxHost boxes;
};

TEST_F(SigDlgTest, AnEmptyTableLeavesOnlyAddAndTheButtonsAndFocusesAdd) {
  SigDlg d(nullptr);
  int result = testkit::RunModalWith(d, [&] {
    // With no signature selected, what acts on one is disabled; adding and the buttons that end
    // the dialog remain.
    for (int id : {101, 103, 104, 106, 107, 108, 109, 110, 111, 112})
      EXPECT_FALSE(W(d, id)->isEnabled()) << id;
    for (int id : {102, 1, 2, 20}) EXPECT_TRUE(W(d, id)->isEnabled()) << id;
    EXPECT_EQ(QApplication::focusWidget(), W(d, 102));
    // The list for the default signature has its [None] entry even when there are no signatures.
    EXPECT_EQ(Entries(d, 113), (std::vector<std::string>{"[None]"}));
    EXPECT_EQ(Chosen(d, 113), "[None]");
    d.Command(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  // Cancelling an untouched dialog must not create the file.
  EXPECT_FALSE(FileExists(home.File("SIG.DAT")));
}

TEST_F(SigDlgTest, AddEditRenameDeleteAndOkSaveTheTableAndTheDefault) {
  SigDlg d(nullptr);
  int result = testkit::RunModalWith(d, [&] {
    PressWithName(d, 102, "Joe");
    EXPECT_EQ(Entries(d, 101), (std::vector<std::string>{"Joe"}));
    EXPECT_EQ(d.ItemAs<QGroupBox>(104)->title().toStdString(), "Settings for Joe");
    EXPECT_EQ(TextLabel(d), "&Text");
    TypeInto(d, 109, "Joe here");

    PressWithName(d, 102, "ann");  // stores Joe's text first
    // Differs from \"Joe\" only in case, so it counts as the same name and is refused; the name
    // dialog is then cancelled.
    PressWithName(d, 102, "joe", true);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Add Signature");
    EXPECT_EQ(boxes.Boxes()[0].text, "Name \"joe\" already exists.  Choose a different name.");
    // Sorted without regard to case: \"ann\" stands before \"Joe\", although in byte order the
    // capital J would come first.
    EXPECT_EQ(Entries(d, 101), (std::vector<std::string>{"ann", "Joe"}));
    EXPECT_EQ(Entries(d, 113), (std::vector<std::string>{"[None]", "ann", "Joe"}));

    Choose(d, 101, "Joe");
    // The text typed before \"ann\" was added comes back, so changing to another signature had
    // stored it.
    EXPECT_EQ(d.GetDlgItemString(109), "Joe here");
    Choose(d, 113, "Joe");
    // This edit is not stored yet when Rename is pressed, so the rename has to carry it along.
    TypeInto(d, 109, "Joseph here");
    PressWithName(d, 107, "Joseph");
    EXPECT_EQ(Entries(d, 101), (std::vector<std::string>{"ann", "Joseph"}));
    EXPECT_EQ(Entries(d, 113), (std::vector<std::string>{"[None]", "ann", "Joseph"}));
    EXPECT_EQ(Chosen(d, 113), "Joseph");  // the default follows its signature
    EXPECT_EQ(d.GetDlgItemString(109), "Joseph here");  // the edit went with it

    PressWithName(d, 107, "ANN", true);  // taken by another signature
    EXPECT_EQ(boxes.Boxes().back().caption, "Rename Signature");

    Choose(d, 101, "ann");
    testkit::Click(W(d, 103));
    // The refused \"ANN\" changed nothing: \"ann\" was still there to be chosen and deleted, and
    // the selection moves to the one that is left.
    EXPECT_EQ(Entries(d, 101), (std::vector<std::string>{"Joseph"}));
    EXPECT_EQ(Chosen(d, 101), "Joseph");
    EXPECT_EQ(Chosen(d, 113), "Joseph");
    testkit::Click(W(d, 1));
  });
  EXPECT_EQ(result, IDOK);
  // A record is a name line, an empty line, the text and a line with a single dot. The typed text
  // had no line end, and one was added.
  EXPECT_EQ(SigDat(), "X-Signature: Joseph\r\n\r\nJoseph here\r\n.\r\n");
  // Drops the properties held in memory, so that the check reads what OK wrote to disk.
  DefGroupProps::ResetForTesting();
  EXPECT_EQ(DefGroupProps::Instance().GetSignatureName(), "Joseph");
}

TEST_F(SigDlgTest, DeletingTheDefaultChoosesNoneAndCancelKeepsEverything) {
  // The default is found whatever the case of its name in the properties.
  Seed({Signature("Ann", "A\r\n", ""), Signature("Bob", "B\r\n", "")}, "BOB");
  // Kept to compare byte for byte after the cancel.
  const std::string before = SigDat();
  {
    SigDlg d(nullptr);
    testkit::RunModalWith(d, [&] {
      EXPECT_EQ(Chosen(d, 101), "Ann");
      EXPECT_EQ(Chosen(d, 113), "Bob");
      Choose(d, 101, "Bob");
      testkit::Click(W(d, 103));
      // The default signature was just deleted, so the choice falls back to [None] at once, before
      // OK.
      EXPECT_EQ(Chosen(d, 113), "[None]");
      EXPECT_EQ(Chosen(d, 101), "Ann");  // the last row went: the new last
      testkit::Click(W(d, 2));
    });
  }
  EXPECT_EQ(SigDat(), before);
  // Still in capitals: a cancelled dialog does not even rewrite the name in the signature's own
  // spelling.
  EXPECT_EQ(DefGroupProps::Instance().GetSignatureName(), "BOB");

  // The same deletion again, this time ended with OK, to show that only OK carries it to the file.
  SigDlg d(nullptr);
  testkit::RunModalWith(d, [&] {
    Choose(d, 101, "Bob");
    testkit::Click(W(d, 103));
    testkit::Click(W(d, 1));
  });
  EXPECT_EQ(SigDat(), "X-Signature: Ann\r\n\r\nA\r\n.\r\n");
  EXPECT_EQ(DefGroupProps::Instance().GetSignatureName(), "");
}

TEST_F(SigDlgTest, TypingAFileNameShowsTheFileByItsKind) {
  const std::string writable = home.File("mine.txt");
  const std::string readOnly = home.File("theirs.txt");
  WriteFile(writable, "From my file\n");
  WriteFile(readOnly, "Read only\n");
  ::chmod(readOnly.c_str(), 0444);
  // Root may write to the file whatever its mode says, so the read-only case is left out when
  // access reports it as writable.
  const bool root = ::access(readOnly.c_str(), W_OK) == 0;
  // A path longer than any short edit would take.
  const std::string deep = home.Path() + std::string(120, 'd') + "/" + std::string(120, 'e');
  ASSERT_EQ(::mkdir((home.Path() + std::string(120, 'd')).c_str(), 0700), 0);
  WriteFile(deep, "Deep\n");
  Seed({Signature("Joe", "Inline\r\n", "")});

  SigDlg d(nullptr);
  testkit::RunModalWith(d, [&] {
    EXPECT_EQ(d.GetDlgItemString(109), "Inline\r\n");
    TypeInto(d, 106, writable);
    // The file ends its line with LF alone; the dialog gives the text back with CR LF.
    EXPECT_EQ(d.GetDlgItemString(109), "From my file\r\n");
    EXPECT_EQ(TextLabel(d), "&Text (changes will be saved to the file):");
    if (!root) {
      TypeInto(d, 106, readOnly);
      EXPECT_EQ(TextLabel(d), "&Text (file is read-only):");
      EXPECT_TRUE(d.ItemAs<QPlainTextEdit>(109)->isReadOnly());
    }
    TypeInto(d, 106, home.File("missing.txt"));
    EXPECT_EQ(TextLabel(d), "&Text");
    // For a missing file there is nothing to show or to save to, so the text box is disabled and
    // the label loses its note.
    EXPECT_FALSE(W(d, 109)->isEnabled());
    TypeInto(d, 106, deep);
    EXPECT_EQ(d.GetDlgItemString(106), deep);
    EXPECT_EQ(d.GetDlgItemString(109), "Deep\r\n");
    testkit::Click(W(d, 1));
  });
  // Once a file is named, the record holds its path and no text: the inline text seeded above is
  // gone, and the dot follows the empty line directly.
  EXPECT_EQ(SigDat(), "X-Signature: Joe\r\nX-Signature-File: " + deep + "\r\n\r\n.\r\n");
  SignatureTable reloaded;
  // An assertion, because the next line uses the pointer.
  ASSERT_NE(reloaded.Find("Joe"), nullptr);
  EXPECT_EQ(reloaded.Find("Joe")->FileName(), deep);
}

// Browse offers text files from the remembered directory; the chosen file
// is shown and stored, and its directory remembered.
TEST_F(SigDlgTest, BrowsePointsTheSignatureAtTheChosenFile) {
  const std::string file = home.File("chosen.txt");
  WriteFile(file, "Chosen\n");
  Seed({Signature("Joe", "Inline\r\n", "")});
  ScriptedChooser chooser([&](FileDialogSession& session) { return session.Submit(file, 1); });
  SigDlg d(nullptr);
  testkit::RunModalWith(d, [&] {
    // The scripted chooser answers during this click, so the path is in the edit and its text is
    // shown as if it had been typed.
    testkit::Click(W(d, SigDlg::kBrowseId));
    testkit::Pump();
    EXPECT_EQ(d.GetDlgItemString(106), file);
    EXPECT_EQ(d.GetDlgItemString(109), "Chosen\r\n");
    testkit::Click(W(d, 1));
  });
  // One request was made; its details are checked after the dialog has ended.
  ASSERT_EQ(chooser.seen.size(), 1u);
  EXPECT_EQ(chooser.seen[0].title, "Select Signature File");
  EXPECT_EQ(chooser.seen[0].helpId, 20678);
  EXPECT_FALSE(chooser.seen[0].save);
  EXPECT_EQ(chooser.seen[0].filters,
            (std::vector<std::string>{"Text Files (*.txt)", "All Files (*)"}));
  EXPECT_EQ(SigDat(), "X-Signature: Joe\r\nX-Signature-File: " + file + "\r\n\r\n.\r\n");
  // The remembered text starts with the directory the file came from.
  const std::string dir = home.Path().substr(0, home.Path().size() - 1);
  // rfind from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(ParamTable::GetString(kParamDirectoriesSignatures).rfind(dir, 0), 0u);
}

// A pipe named as the file is never opened for reading, so typing its name
// does not wait for a writer; storing it is refused as for a missing file.
TEST_F(SigDlgTest, APipeAsTheFileNeverBlocksAndIsRefused) {
  const std::string fifo = home.File("sig.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Seed({Signature("Joe", "Inline\r\n", "")});
  SigDlg d(nullptr);
  int result = testkit::RunModalWith(d, [&] {
    TypeInto(d, 106, fifo);
    EXPECT_EQ(TextLabel(d), "&Text");
    // A pipe looks to the user just like a file that does not exist.
    EXPECT_FALSE(W(d, 109)->isEnabled());
    // OK is refused: a box names the file, the dialog stays open and the focus returns to the file
    // name.
    testkit::Click(W(d, 1));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, "Signature");
    EXPECT_EQ(boxes.Boxes()[0].text, "File name \"" + fifo + "\" is invalid.");
    EXPECT_EQ(QApplication::focusWidget(), W(d, 106));
    // The dialog is still up after the refusal, so it has to be ended here or the modal loop would
    // go on.
    d.Command(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

// Pasting runs past the limit: what is kept is at most 3,999 bytes as the
// signature stores it, line ends counted as CR LF.
TEST_F(SigDlgTest, PastedTextIsCutToTheSignatureLimit) {
  Seed({Signature("Joe", "", "")});
  SigDlg d(nullptr);
  std::string shown;
  testkit::RunModalWith(d, [&] {
    std::string pasted;
    // A line is 7 characters with LF but 8 bytes with CR LF, so 500 lines make 3,500 characters
    // and 4,000 bytes, one more than the limit. A limit that counted characters would let them all
    // through.
    for (int i = 0; i < 500; ++i) pasted += "line " + std::to_string(i % 10) + "\n";  // 3,500 chars
    QApplication::clipboard()->setText(QString::fromStdString(pasted));
    d.FocusDlgItem(109);
    testkit::SendKey(W(d, 109), Qt::Key_V, Qt::ControlModifier);
    testkit::Pump();
    EXPECT_LE(d.GetDlgItemString(109).size(), 3999u);
    // The lower bound shows that the paste was cut near the limit and not refused as a whole.
    EXPECT_GT(d.GetDlgItemString(109).size(), 3900u);
    // More pasted after the end is refused whole.
    testkit::SendKey(W(d, 109), Qt::Key_End, Qt::ControlModifier);
    testkit::SendKey(W(d, 109), Qt::Key_V, Qt::ControlModifier);
    testkit::Pump();
    // Kept for the comparison after the dialog has closed, when its controls can no longer be
    // asked.
    shown = d.GetDlgItemString(109);
    EXPECT_LE(shown.size(), 3999u);
    testkit::Click(W(d, 1));
  });
  // SIG.DAT ends the last line of an inline text, as it ends every record line.
  SignatureTable table;
  std::uint16_t kind = 0;
  // The table was made after OK, so this compares the text last shown with what was read back from
  // the file.
  EXPECT_EQ(table.Find("Joe")->GetText(kind), shown + "\r\n");
}

}  // namespace
