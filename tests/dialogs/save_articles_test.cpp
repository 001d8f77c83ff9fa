// Save Articles As: the saved file's form in each field mode, replacing and
// appending, the replace question, refused targets, and write errors that
// leave the file under the chosen name as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QWidget>
#include <cerrno>
#include <dirent.h>

#include "dialogs/ArticleSaver.h"
#include "dialogs/SaveArticleDlg.h"
#include "dialogs/SaveArticlesAs.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "platform/IoFaults.h"
#include "dialogs/support/ArticleListFixture.h"
#include "dialogs/support/ScriptedChooser.h"
#include "support/ScriptedMessageBoxHost.h"
#include "toolkit/ControlText.h"

namespace {

const char kFirst[] =
    "From: Ann <ann@x.org>\r\nNewsgroups: alt.test\r\nSubject: First\r\nDate: Mon, 21 Dec 2026 00:00:00 GMT\r\n"
    "X-Odd:  spaced\r\n\r\nbody one\r\nline two\r\n";
// Has no Date header and no line end after its body, so a test can see what is written for either.
const char kSecond[] =
    "From: Bob <bob@x.org>\r\nNewsgroups: alt.test\r\nSubject: Second\r\n\r\nbody two";
// The Subject is folded over two lines, and there is neither a Newsgroups nor a Date header.
const char kThird[] =
    "Subject: Third\r\n  continued\r\nFrom: Carl <c@x.org>\r\n\r\nbody three\r\n";

std::string Contents(const std::string& path) {
  std::vector<std::uint8_t> bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

void Put(const std::string& path, const std::string& text) {
  WriteWholeFile(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> out;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Checks the button with that id among the Save Articles As controls.
void Press(FileDialogSession& session, int id) {
  // A failed fatal assertion leaves only this helper; the calling test goes on.
  ASSERT_NE(session.Extras(), nullptr);
  for (QAbstractButton* button : session.Extras()->findChildren<QAbstractButton*>())
    if (DlgIdOf(button) == id) {
      button->setChecked(true);
      return;
    }
  ADD_FAILURE() << "no control " << id;
}

// Four articles are listed, but only indexes 0 to 2 get a stored text. The target lies in a
// directory of its own, so Names can show whether a temporary was left beside it.
class SaveArticlesTest : public ArticleListTest {
 protected:
  void SetUp() override {
    ArticleListTest::SetUp();
    AddArticles({"First", "Second", "Third", "No text"});
    StoreText(0, kFirst);
    StoreText(1, kSecond);
    StoreText(2, kThird);
  }
  SetN All() const { return SetOf({0, 1, 2}); }
  std::string Saved(int mode, const SetN& set) {
    EXPECT_TRUE(SaveArticlesToFile(*list, set, target, mode, false));
    return Contents(target);
  }

  // Must stay before target, whose initializer calls out.File.
  TempDir out;
  std::string target = out.File("saved.txt");
  ScriptedMessageBoxHost boxes;
};

// The first rule has nothing before it, and each later one follows a blank line. The second
// article's unended last line gets its CR LF, or the third rule would not have an empty line above
// it.
TEST_F(SaveArticlesTest, BodiesOnlyAreSeparatedByABlankLineAndTheRule) {
  EXPECT_EQ(Saved(0, All()),
            "========\r\nbody one\r\nline two\r\n"
            "\r\n========\r\nbody two\r\n"
            "\r\n========\r\nbody three\r\n");
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Mode 1 has its own order, Newsgroups before From, although the stored text begins with From. The
// missing Date still gives a line, with a space after the colon.
TEST_F(SaveArticlesTest, FourFieldsAreWrittenInTheirOrderAnEmptyDateToo) {
  EXPECT_EQ(Saved(1, SetOf({1})),
            "========\r\nNewsgroups: alt.test\r\nSubject: Second\r\nFrom: Bob <bob@x.org>\r\nDate: \r\n"
            "\r\nbody two\r\n");
}

// Mode 2 keeps the stored order. The fold in the third article, a CR LF and two spaces, becomes
// one space, while the two spaces after X-Odd stay.
TEST_F(SaveArticlesTest, AllFieldsKeepTheirNamesAsWrittenAndJoinContinuations) {
  EXPECT_EQ(Saved(2, SetOf({0, 2})),
            "========\r\nFrom: Ann <ann@x.org>\r\nNewsgroups: alt.test\r\nSubject: First\r\n"
            "Date: Mon, 21 Dec 2026 00:00:00 GMT\r\nX-Odd:  spaced\r\n\r\nbody one\r\nline two\r\n"
            "\r\n========\r\nSubject: Third continued\r\nFrom: Carl <c@x.org>\r\n\r\nbody three\r\n");
}

// Index 3 adds neither a rule nor a blank line, so the output is that of article 1 alone.
TEST_F(SaveArticlesTest, AnArticleWithoutStoredTextWritesNothing) {
  EXPECT_EQ(Saved(0, SetOf({3, 1})), "========\r\nbody two\r\n");
}

// Unlike between two articles, no blank line comes between the old text and the rule.
TEST_F(SaveArticlesTest, AppendingKeepsTheOldTextAndStartsWithTheRule) {
  Put(target, "old text\r\n");
  ASSERT_TRUE(SaveArticlesToFile(*list, SetOf({1}), target, 0, true));
  EXPECT_EQ(Contents(target), "old text\r\n========\r\nbody two\r\n");
  EXPECT_EQ(Names(out.Path()), std::vector<std::string>{"saved.txt"});
}

TEST_F(SaveArticlesTest, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const std::string writing = "An error occurred writing file ";
  // Copying the old text into the temporary is part of making the file.
  const std::string making = "Unable to create file ";
  // The report is the start of the expected message. Under append a failed write or close is met
  // while the old text is being copied, so it is reported as making the file; a failed sync is
  // reported as writing.
  struct Case {
    durable::IoOp op;
    bool append;
    std::string report;
  } cases[] = {
      {durable::IoOp::kWrite, false, writing}, {durable::IoOp::kSync, false, writing},
      {durable::IoOp::kClose, false, writing}, {durable::IoOp::kRename, false, writing},
      {durable::IoOp::kWrite, true, making},   {durable::IoOp::kClose, true, making},
      {durable::IoOp::kSync, true, writing},
  };
  for (const Case& c : cases) {
    Put(target, "old text\r\n");
    durable::IoFaultPlan plan;
    plan.FailFrom(c.op, 1, ENOSPC);
    {
      // The faults end with this block, before the checks read the directory and the next case
      // writes the old file again.
      durable::IoFaultScope scope(plan);
      EXPECT_FALSE(SaveArticlesToFile(*list, All(), target, 0, c.append));
    }
    EXPECT_EQ(Contents(target), "old text\r\n") << static_cast<int>(c.op);
    EXPECT_EQ(Names(out.Path()), std::vector<std::string>{"saved.txt"}) << static_cast<int>(c.op);
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.Boxes().back().caption, "Save Article As");
    // rfind from position 0 matches only at the very start. What follows the bracket, the reason,
    // is left open.
    EXPECT_EQ(boxes.Boxes().back().text.rfind(c.report + target + " (", 0), 0u) << boxes.Boxes().back().text;
  }
}

TEST_F(SaveArticlesTest, AFileThatCannotBeMadeIsReported) {
  std::string inMissing = out.File("no/such/dir.txt");
  EXPECT_FALSE(SaveArticlesToFile(*list, All(), inMissing, 0, false));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text.rfind("Unable to create file " + inMissing + " (", 0), 0u);
}

// Opening a FIFO can block until its other end is opened, so it has to be refused by its type. The
// lstat afterwards shows that it was not replaced by a regular file either.
TEST_F(SaveArticlesTest, AFifoIsNoTarget) {
  std::string fifo = out.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(SaveArticlesToFile(*list, All(), fifo, 0, true));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Unable to create file " + fifo + " (not a regular file).");
  struct stat st;
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(SaveArticlesTest, TheCommandAsksBeforeReplacingAndRemembersTheChoices) {
  Put(target, "old text\r\n");
  int tries = 0;
  ScriptedChooser chooser([&](FileDialogSession& session) {
    Press(session, 101);  // body only
    // The answers are used in order: No makes the first Submit return false with tries at 1, Yes
    // makes the second succeed with tries at 2.
    boxes.Answer({IDNO, IDYES});
    ++tries;
    if (session.Submit(target, 1)) return true;  // No: the dialog stays open
    ++tries;
    return session.Submit(target, 1);
  });
  SaveArticlesAs(*list, SetOf({0}));
  EXPECT_EQ(tries, 2);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Save Article As");
  EXPECT_EQ(boxes.Boxes()[0].text, target + "\nThis file already exists.\n\nReplace existing file?");
  // The second button, No, is the default, so a bare Enter does not replace the file.
  EXPECT_EQ(boxes.Boxes()[0].flags, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
  EXPECT_EQ(Contents(target), "========\r\nbody one\r\nline two\r\n");
  EXPECT_EQ(ParamTable::GetInt(kParamArticleSaveArticleFields), 0);
  EXPECT_EQ(ParamTable::GetInt(kParamArticleSaveArticleAppend), 0);
  // The directory, an empty field and the filter's number counted from 1: index 1 was submitted,
  // so 2 is stored.
  EXPECT_EQ(ParamTable::GetString(kParamDirectoriesFiles), out.Path() + ", , 2");
  ASSERT_EQ(chooser.seen.size(), 1u);
  EXPECT_EQ(chooser.seen[0].helpId, kSaveArticlesDlg);
  EXPECT_TRUE(chooser.seen[0].save);
}

TEST_F(SaveArticlesTest, AppendingIsNotQuestionedAndStartsFromTheSettings) {
  Put(target, "old text\r\n");
  ParamTable::SetInt(kParamArticleSaveArticleAppend, 1);
  ParamTable::SetInt(kParamArticleSaveArticleFields, 1);
  ScriptedChooser chooser([&](FileDialogSession& session) {
    QWidget* extras = session.Extras();
    // With both settings at 1, controls 104 (append) and 102 (four fields) must start checked;
    // pressing 103 afterwards moves the field mode from 1 to 2.
    for (QAbstractButton* b : extras->findChildren<QAbstractButton*>()) {
      if (DlgIdOf(b) == 104 || DlgIdOf(b) == 102) {
        EXPECT_TRUE(b->isChecked()) << DlgIdOf(b);
      }
    }
    Press(session, 103);  // all fields
    return session.Submit(target, 0);
  });
  SaveArticlesAs(*list, SetOf({1}));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(Contents(target),
            "old text\r\n========\r\nFrom: Bob <bob@x.org>\r\nNewsgroups: alt.test\r\nSubject: Second\r\n\r\n"
            "body two\r\n");
  EXPECT_EQ(ParamTable::GetInt(kParamArticleSaveArticleFields), 2);
  EXPECT_EQ(ParamTable::GetInt(kParamArticleSaveArticleAppend), 1);
}

TEST_F(SaveArticlesTest, CancelWritesNothingAndRemembersNothing) {
  ParamTable::SetString(kParamDirectoriesFiles, "/somewhere, , 1");
  ScriptedChooser chooser([&](FileDialogSession&) { return false; });
  SaveArticlesAs(*list, All());
  EXPECT_TRUE(Names(out.Path()).empty());
  EXPECT_EQ(ParamTable::GetString(kParamDirectoriesFiles), "/somewhere, , 1");
  ASSERT_EQ(chooser.seen.size(), 1u);
  // The dialog starts in the part of the setting before its first comma.
  EXPECT_EQ(chooser.seen[0].directory, "/somewhere");
}

}  // namespace
