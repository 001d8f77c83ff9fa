// Printing articles into PDF files, read back with poppler: pages, header
// fields, margins, page breaks, wrapping of long lines and words, tabs, and
// the failures of a run (a file that cannot be written, an aborted run, a
// page too small to hold text).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dialogs/ArticlePrintout.h"
#include "dialogs/PrintPrintout.h"
#include "dialogs/support/ArticleListFixture.h"
#include "dialogs/support/PdfReader.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "platform/DurableFile.h"
#include "support/ScriptedMessageBoxHost.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

// The PDF reader gives word boxes in points, 72 to the inch, while the margin parameters count
// hundredths of an inch. A left margin of 200 is therefore looked for at 2.0 * 72 = 144 points.
constexpr double kPointsPerInch = 72.0;

// Header lines passed in `extra` must each end in CRLF, because the blank line that closes the
// header follows directly. Without that ending, the CRLF meant as the blank line would only end
// the last field, and the body would run on as header text.
std::string Article(const std::string& subject, const std::string& body, const std::string& extra = "") {
  return "From: Ann <ann@x.org>\r\nNewsgroups: alt.test\r\nSubject: " + subject +
         "\r\nDate: Mon, 21 Dec 2026 00:00:00 GMT\r\n" + extra + "\r\n" + body;
}

std::string Lines(int count, const std::string& stem) {
  std::string body;
  for (int k = 1; k <= count; ++k) body += stem + std::to_string(k) + "\r\n";
  return body;
}

// Counts matches that do not overlap, so a run of sixteen equals signs would count as two of
// "========". `what` must not be empty: the search would then find the same position again and
// never end.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// Prints through the real PrintPrintout with the print dialog replaced by a runner that aims the
// printer at a PDF in a temporary directory. A test stores article text, sets parameters, calls
// Print and reads the file back. The runner and the page observer are set outside the fixture, so
// TearDown has to clear them.
class PrintingTest : public ArticleListTest {
 protected:
  void SetUp() override {
    ArticleListTest::SetUp();
    // A fixed-pitch face lets the tab test measure in characters: the same number of characters
    // takes the same width on every line.
    ParamTable::SetString(kParamPrintFont, "DejaVu Sans Mono, 100, 0, 0, 0,0,0");
    // The lambda holds `this` and reads `pdf` and `resolution` when a run starts, not here. A test
    // can therefore change either one after SetUp and the next Print uses it.
    SetPrintDialogRunner([this](QWidget*, QPrinter& printer) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf));
      printer.setPageSize(QPageSize(QPageSize::Letter));
      printer.setResolution(resolution);
      return true;
    });
  }
  void TearDown() override {
    // VOREL_PRINT_SHOTS=<dir> keeps each test's last PDF there, to look at.
    if (const char* keep = std::getenv("VOREL_PRINT_SHOTS"); keep && durable::Exists(pdf))
      QFile::copy(QString::fromStdString(pdf),
                  QString("%1/%2.pdf").arg(keep, testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The runner refers to this fixture and an observer may refer to a test's local variables, so
    // neither may stay set once the test is over.
    SetPrintDialogRunner({});
    SetPrintPageObserver({});
    ArticleListTest::TearDown();
  }

  // Each call builds a new printout, so a test can change a parameter and print again to the same
  // path. True does not promise a file: a run with nothing to print also succeeds and leaves none.
  bool Print(const SetN& set) {
    ArticlePrintout printout(*list, set);
    return PrintPrintout(printout, nullptr);
  }

  // Declared before `pdf`, whose initializer asks it for a path; members are initialized in this
  // order.
  TempDir out;
  std::string pdf = out.File("printed.pdf");
  int resolution = 1200;
};

TEST_F(PrintingTest, FourFieldsThenBodyWithPageHeading) {
  AddArticles({"First", "Second"});
  StoreText(0, Article("First", "body one\r\nline two\r\n"));
  // This article has a subject and no other field, so a second "Newsgroups:" or "From:" in the
  // output can only be a line printed for a field that is absent.
  StoreText(1, "Subject: Second\r\n\r\nbody two");
  ASSERT_TRUE(Print(SetOf({0, 1})));
  ASSERT_EQ(PdfPageCount(pdf), 1);
  std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Page 1"), std::string::npos);
  EXPECT_EQ(Count(text, "========"), 2u);
  EXPECT_NE(text.find("Newsgroups: alt.test"), std::string::npos);
  EXPECT_NE(text.find("From: Ann <ann@x.org>"), std::string::npos);
  EXPECT_NE(text.find("Date: Mon, 21 Dec 2026"), std::string::npos);
  EXPECT_NE(text.find("body one\nline two"), std::string::npos);
  // The four lines come even when the article lacks them.
  EXPECT_EQ(Count(text, "Newsgroups:"), 2u);
  EXPECT_EQ(Count(text, "From:"), 2u);
  // The heading's subject is the first article's; the fields come in order.
  std::vector<PdfWord> words = PdfWords(pdf);
  // The page heading comes before all other text, so the first word of the file is the heading's
  // subject.
  PdfWord heading = words.front();
  EXPECT_EQ(heading.text, "First");
  EXPECT_LT(text.find("Newsgroups:"), text.find("Subject: First"));
  EXPECT_LT(text.find("From:"), text.find("Date:"));
}

// X-Odd is not one of the four standard fields, so it tells mode 2, the whole header, from mode 1,
// the four fields. Mode 0 prints neither, and the body comes in every mode.
TEST_F(PrintingTest, FieldModes) {
  AddArticles({"Only"});
  StoreText(0, Article("Only", "the body\r\n", "X-Odd: spaced\r\n"));
  struct Case {
    int mode;
    bool newsgroups, odd;
  } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
  for (const Case& c : cases) {
    ParamTable::SetInt(kParamPrintFields, c.mode);
    ASSERT_TRUE(Print(SetOf({0})));
    std::string text = PdfText(pdf);
    EXPECT_EQ(text.find("Newsgroups: alt.test") != std::string::npos, c.newsgroups) << c.mode;
    EXPECT_EQ(text.find("X-Odd: spaced") != std::string::npos, c.odd) << c.mode;
    EXPECT_NE(text.find("the body"), std::string::npos) << c.mode;
  }
}

TEST_F(PrintingTest, LongBodyContinuesOnTheNextPagesUnderTheSubject) {
  AddArticles({"Long one"});
  StoreText(0, Article("Long one", Lines(150, "row")));
  ASSERT_TRUE(Print(SetOf({0})));
  int pages = PdfPageCount(pdf);
  EXPECT_GE(pages, 2);
  std::string text = PdfText(pdf);
  // The line end in the search keeps "row1" from matching inside "row10" or "row150". Exactly one
  // match for each row shows that a page break neither drops a line nor prints it twice.
  for (int k = 1; k <= 150; ++k) EXPECT_EQ(Count(text, "row" + std::to_string(k) + "\n"), 1u) << k;
  EXPECT_NE(text.find("Page " + std::to_string(pages)), std::string::npos);
  std::vector<PdfWord> words = PdfWords(pdf);
  auto firstOnPage2 = std::find_if(words.begin(), words.end(), [](const PdfWord& w) { return w.page == 2; });
  ASSERT_NE(firstOnPage2, words.end());
  EXPECT_EQ(firstOnPage2->text, "Long");
  // No line lies in the bottom margin.
  for (const PdfWord& w : words) EXPECT_LE(w.yMax, 11 * kPointsPerInch - 0.75 * kPointsPerInch + 0.5) << w.text;
}

TEST_F(PrintingTest, PageBreakModes) {
  AddArticles({"Topic", "Re: Topic", "Other"});
  std::int32_t count = list->GetCount();
  for (std::int32_t i = 0; i < count; ++i) StoreText(i, Article("x", "body " + std::to_string(i) + "\r\n"));
  int threadEnds = 0;
  // Mode 2 starts a new page after the last article of a thread, so the expected count is asked of
  // the list itself. The break after the final article adds no empty page, just as mode 1 gives
  // three pages for three articles.
  for (std::int32_t i = 0; i < count; ++i) threadEnds += list->IsLastInThread(i) ? 1 : 0;
  struct Case {
    int mode;
    int pages;
  } cases[] = {{0, 1}, {1, 3}, {2, threadEnds}};
  for (const Case& c : cases) {
    ParamTable::SetInt(kParamPrintPageBreaks, c.mode);
    ASSERT_TRUE(Print(SetOf({0, 1, 2})));
    EXPECT_EQ(PdfPageCount(pdf), c.pages) << c.mode;
  }
}

TEST_F(PrintingTest, MarginsPlaceTheText) {
  AddArticles({"M"});
  StoreText(0, Article("M", "Body\r\n"));
  ParamTable::SetInt(kParamPrintLeftMargin, 200);
  ParamTable::SetInt(kParamPrintTopMargin, 150);
  ParamTable::SetInt(kParamPrintRightMargin, 100);
  ParamTable::SetInt(kParamPrintFields, 0);
  // The expected places are in points and so the same at both resolutions. At 9600 dpi the page
  // width no longer fits in 16 bits, which 1200 dpi, with 10,200 units, would not show.
  for (int dpi : {1200, 9600}) {  // 9600 dpi: the page is 81,600 device units wide
    resolution = dpi;
    ASSERT_TRUE(Print(SetOf({0})));
    std::vector<PdfWord> words = PdfWords(pdf);
    PdfWord separator = FindWord(words, "========");
    ASSERT_EQ(separator.page, 1) << dpi;
    EXPECT_NEAR(separator.xMin, 2.0 * kPointsPerInch, 1.0) << dpi;
    // The page number ends at the right margin, so its right edge is the one to check: 612 - 72 =
    // 540 points. It also stands on the top line, which has to begin between 107 and 120 points
    // for a top margin of 108.
    PdfWord page = FindWord(words, "1");
    EXPECT_NEAR(page.xMax, 8.5 * kPointsPerInch - 1.0 * kPointsPerInch, 1.0) << dpi;
    EXPECT_GE(page.yMin, 1.5 * kPointsPerInch - 1.0) << dpi;
    EXPECT_LT(page.yMin, 1.5 * kPointsPerInch + 12) << dpi;
  }
}

TEST_F(PrintingTest, LongLinesWrapAtBlanksAndLongWordsBreakByCharacters) {
  AddArticles({"Breaks"});
  // The text area is 7 inches or 504 points wide, so 300 characters would fit on one line only at
  // 1.68 points each. There is no blank inside to break at.
  const std::string word(300, 'W');
  std::string words;
  for (int k = 0; k < 40; ++k) words += "word" + std::to_string(k) + "  ";
  StoreText(0, Article("Breaks", "    " + word + "\r\n" + words + "\r\n"));
  ParamTable::SetInt(kParamPrintFields, 0);
  ASSERT_TRUE(Print(SetOf({0})));
  std::string text = PdfText(pdf);
  // No other text in the article has a capital W, so the total shows that breaking the word lost
  // no character and repeated none.
  EXPECT_EQ(Count(text, "W"), 300u);
  // A word may end a printed line or be followed by a blank, so both endings are counted and must
  // add up to one. They also keep "word3" apart from "word30".
  for (int k = 0; k < 40; ++k) EXPECT_EQ(Count(text, "word" + std::to_string(k) + "\n") + Count(text, "word" + std::to_string(k) + " "), 1u) << k;
  // Every piece stays within the margins.
  for (const PdfWord& w : PdfWords(pdf)) {
    EXPECT_GE(w.xMin, 0.75 * kPointsPerInch - 0.5) << w.text;
    EXPECT_LE(w.xMax, 7.75 * kPointsPerInch + 0.5) << w.text;
  }
}

TEST_F(PrintingTest, TabsStopAtMultiplesOfTheTabWidthFromTheMargin) {
  AddArticles({"Tabs"});
  // One, four and no characters before the tab all lead to the first stop, at eight. Nine
  // characters are already past it and go on to the second, at sixteen.
  StoreText(0, Article("Tabs", "a\tX1\r\naaaa\tX2\r\n\tX3\r\naaaaaaaaa\tX4\r\n"));
  ParamTable::SetInt(kParamPrintFields, 0);
  ASSERT_TRUE(Print(SetOf({0})));
  std::vector<PdfWord> words = PdfWords(pdf);
  double x1 = FindWord(words, "X1").xMin;
  EXPECT_NEAR(FindWord(words, "X2").xMin, x1, 0.5);
  EXPECT_NEAR(FindWord(words, "X3").xMin, x1, 0.5);
  double left = FindWord(words, "a").xMin;
  double stop = x1 - left;  // eight characters of the fixed font
  EXPECT_NEAR(FindWord(words, "X4").xMin - left, 2 * stop, 0.5);

  // No tab stops at all still prints, a tab as wide as a blank.
  ParamTable::SetInt(kParamArticleTabSpacing, 0);
  ASSERT_TRUE(Print(SetOf({0})));
  std::string text = PdfText(pdf);
  EXPECT_NE(text.find("a X1"), std::string::npos) << text;
  EXPECT_NE(text.find("aaaa X2"), std::string::npos);
}

// Two margins of 5 inches exceed the 8.5 inch width, so no line has room for even one character.
// The run must still come to an end, and it succeeds with a single page.
TEST_F(PrintingTest, MarginsWiderThanThePageDropEveryLineAndEnd) {
  AddArticles({"Narrow"});
  StoreText(0, Article("Narrow", Lines(20, "some text ")));
  ParamTable::SetInt(kParamPrintLeftMargin, 500);
  ParamTable::SetInt(kParamPrintRightMargin, 500);
  ASSERT_TRUE(Print(SetOf({0})));
  EXPECT_EQ(PdfPageCount(pdf), 1);
  EXPECT_EQ(PdfText(pdf).find("some"), std::string::npos);
}

TEST_F(PrintingTest, APageTooSmallPrintsNothing) {
  AddArticles({"Small"});
  StoreText(0, Article("Small", "text\r\n"));
  // Margins of 5.4 inches at top and bottom leave 0.2 inch of the 11, about 14 points. Unlike
  // margins that are too wide, this gives no page and no file, yet still counts as success.
  ParamTable::SetInt(kParamPrintTopMargin, 540);
  ParamTable::SetInt(kParamPrintBottomMargin, 540);
  EXPECT_TRUE(Print(SetOf({0})));
  EXPECT_FALSE(durable::Exists(pdf));
}

TEST_F(PrintingTest, ArticlesWithoutStoredTextAreSkipped) {
  AddArticles({"Stored", "Missing"});
  StoreText(0, Article("Stored", "here\r\n"));
  // This run has to come first: both write to the same path, and the second one leaves a file
  // there.
  ASSERT_TRUE(Print(SetOf({1})));
  EXPECT_FALSE(durable::Exists(pdf));
  ASSERT_TRUE(Print(SetOf({0, 1})));
  EXPECT_EQ(Count(PdfText(pdf), "========"), 1u);
}

TEST_F(PrintingTest, AFileThatCannotBeWrittenIsReported) {
  AddArticles({"A"});
  StoreText(0, Article("A", "text\r\n"));
  // The directory does not exist, so the file cannot be created.
  pdf = out.File("no-such-dir/printed.pdf");
  ScriptedMessageBoxHost boxes;
  EXPECT_FALSE(Print(SetOf({0})));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find("Unable to create file " + pdf), std::string::npos) << boxes.Boxes()[0].text;
}

TEST_F(PrintingTest, AnAbortedRunLeavesNoFile) {
  AddArticles({"Many"});
  StoreText(0, Article("Many", Lines(300, "line")));
  int pagesSeen = 0;
  // The run blocks inside Print, so the observer is the way in while pages are being made. It
  // looks for the progress dialog among the top-level windows and clicks Cancel on page 2. On two
  // pages 300 lines would have under 5.3 points each, so there is more to print, and `pagesSeen`
  // staying at 2 shows that the run stopped there.
  SetPrintPageObserver([&](int page) {
    pagesSeen = page;
    if (page == 2)
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* abort = qobject_cast<QProgressDialog*>(w))
          for (QAbstractButton* b : abort->findChildren<QAbstractButton*>())
            if (b->text() == "Cancel") testkit::Click(b);
    return true;
  });
  EXPECT_FALSE(Print(SetOf({0})));
  EXPECT_EQ(pagesSeen, 2);
  EXPECT_FALSE(durable::Exists(pdf));
}

}  // namespace
