// The find dialog, with a search over a text as the derived dialogs make it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "foundation/StringFinder.h"
#include "support/DialogTestKit.h"
#include "toolkit/FindDlg.h"

namespace {

using namespace testkit;

// A find dialog over a fixed string, standing in for the dialogs that search real text. The dialog
// calls Search with the typed pattern; a return of 1 closes it with IDOK and 0 leaves it open. The
// tests drive it while it runs modally and read position() and failures afterwards, so the object
// has to outlive the modal run.
class TextFindDlg : public FindDlg {
 public:
  TextFindDlg(const std::string& text, std::size_t position, const std::string& initial)
      : FindDlg("Find in Article", initial, 100), text_(text), position_(position) {}

  std::size_t position() const { return position_; }
  int failures = 0;

 protected:
  int Search(bool fromStart, const std::string& pattern) override {
    // Find First restarts at the beginning, while Find Next goes on from the position the last
    // match left.
    std::size_t from = fromStart ? 0 : position_;
    std::size_t offset = 0;
    StringFinder finder(pattern);
    // Checked before the subtraction: with from beyond the end, the unsigned length would wrap to
    // a huge value. A position equal to the size is fine and leaves nothing to search.
    if (from <= text_.size() &&
        finder.Find(text_.data() + from, text_.size() - from, &offset)) {
      // One past the start of the match, so that the next search cannot find the same one again.
      // The offset counts from `from`, not from the start of the text.
      position_ = from + offset + 1;
      return 1;
    }
    ++failures;
    return 0;
  }

 private:
  std::string text_;
  std::size_t position_;
};

class FindDlgTest : public testing::Test {
 protected:
  void TearDown() override {
    DeleteTopLevelWidgets();
  }
  static constexpr char kText[] = "The Quick brown fox; the quick red fox.";
};

TEST_F(FindDlgTest, OpensWithItsCaptionTextAndButtons) {
  TextFindDlg dialog(kText, 0, "fox");
  // The checks run inside the modal loop, so the lambda has to end the dialog itself, here with
  // Escape.
  int result = RunModalWith(dialog, [&] {
    EXPECT_EQ(dialog.Window()->windowTitle(), "Find in Article");
    EXPECT_EQ(dialog.GetDlgItemString(101), "fox");
    EXPECT_EQ(dialog.GetDlgItemString(102), "&Find First");
    EXPECT_EQ(dialog.GetDlgItemString(103), "Find &Next");
    EXPECT_EQ(dialog.GetDlgItemString(2), "Cancel");
    EXPECT_EQ(dialog.GetDlgItemString(20), "Help");
    EXPECT_EQ(dialog.DefaultButtonId(), 102);
    EXPECT_EQ(dialog.GetHelpId(), 20651);
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FindDlgTest, TheButtonsAreEnabledExactlyWhileTheEditHoldsText) {
  TextFindDlg dialog(kText, 0, "");
  RunModalWith(dialog, [&] {
    QWidget* first = dialog.Item(102);
    QWidget* next = dialog.Item(103);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    dialog.FocusDlgItem(101);
    Type(dialog.Window(), " ");  // a blank is text to find
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    SendKey(dialog.Window(), Qt::Key_Backspace);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(FindDlgTest, AFoundTextClosesWithOkAndAMissStaysOpen) {
  TextFindDlg dialog(kText, 0, "QUICK");
  int result = RunModalWith(dialog, [&] {
    Click(dialog.Item(102));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.position(), 5u);  // just past the match's start

  // Find Next goes on from there.
  EXPECT_EQ(RunModalWith(dialog, [&] { Click(dialog.Item(103)); }), IDOK);
  // The second search starts at 5 and meets "quick" at index 25, which gives 26.
  EXPECT_EQ(dialog.position(), 26u);

  TextFindDlg miss(kText, 0, "");
  result = RunModalWith(miss, [&] {
    miss.FocusDlgItem(101);
    Type(miss.Window(), "wolf");
    // Return presses the default button. The search misses, so the dialog is still modal and has
    // to be cancelled below.
    SendKey(miss.Window(), Qt::Key_Return);
    EXPECT_TRUE(miss.IsRunningModal());
    EXPECT_EQ(miss.failures, 1);
    Click(miss.Item(2));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(miss.SearchText(), "wolf");
}

}  // namespace
