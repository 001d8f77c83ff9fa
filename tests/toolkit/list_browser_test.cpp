// The list browser over a 32,000-row model: the selection, caret and anchor
// rules of the mouse and the keys, and the list following its document.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWindow>
#include <memory>
#include <type_traits>
#include <vector>

#include "database/docview/ChangeList.h"
#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "database/docview/View.h"
#include "foundation/ParamTable.h"
#include "support/DialogTestKit.h"
#include "support/TempDir.h"
#include "toolkit/CommandChain.h"
#include "toolkit/ListBrowser.h"
#include "toolkit/ListIterator.h"
#include "toolkit/ListPainter.h"

namespace {

// The lists read their fonts and scroll margin from a settings file of the
// tests' own.
class SettingsHome : public testing::Environment {
 public:
  // Resets the table before opening it in the temporary directory, so that settings read earlier
  // in the process cannot leak into the lists.
  void SetUp() override {
    home_ = std::make_unique<TempDir>();
    ParamTable::ResetForTesting();
    ParamTable::Open(home_->Path().c_str());
  }
  // The table is dropped first, while its directory still exists.
  void TearDown() override {
    ParamTable::ResetForTesting();
    home_.reset();
  }

 private:
  std::unique_ptr<TempDir> home_;
};
// The initializer registers the environment before the tests run. The test framework takes
// ownership of the object, so nothing here deletes it.
[[maybe_unused]] testing::Environment* const settingsHome =
    testing::AddGlobalTestEnvironment(new SettingsHome);

// The owner's notification carries the change list's address: it must
// travel whole.
static_assert(std::is_same_v<decltype(&ListBrowser::Update),
                             void (ListBrowser::*)(ListIterator*, std::int16_t, HintArg)>);
// The hint argument carries a pointer, so it must be as wide as one.
static_assert(sizeof(HintArg) == sizeof(void*));

// One call of RowAction as the model saw it. The defaulted comparison lets a test check all three
// fields at once.
struct Action {
  std::uint16_t code;
  std::uint16_t flags;
  std::int32_t row;
  bool operator==(const Action&) const = default;
};

// A model without any row data: the list needs just a count and somewhere to report to. Each
// notice and action is kept for the tests to check.
class Rows : public ListIterator {
 public:
  std::int32_t count = 32000;
  int notices = 0;
  // When set, a left press is answered with true, which tells the list that the owner has dealt
  // with it.
  bool ownerTakesPress = false;
  std::vector<Action> actions;

  std::int32_t GetCount() override { return count; }
  void SelectionChanged() override { ++notices; }
  bool RowAction(std::uint16_t code, std::uint16_t flags, std::int32_t row,
                 const QPoint&) override {
    actions.push_back({code, flags, row});
    return code == kRowLeftPress && ownerTakesPress;
  }
};

// Copies the set into a vector so that it can be compared and printed. The iterator signals its
// end with a negative number, which is never a row.
std::vector<std::int32_t> Members(const SetN& set) {
  std::vector<std::int32_t> out;
  SetNIterator it(set);
  for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) out.push_back(m);
  return out;
}

// Rows first to last, both included; empty when last is below first.
std::vector<std::int32_t> Span(std::int32_t first, std::int32_t last) {
  std::vector<std::int32_t> out;
  for (std::int32_t r = first; r <= last; ++r) out.push_back(r);
  return out;
}

class ListBrowserTest : public testing::Test {
 protected:
  void SetUp() override { Make(10); }
  // The window goes first and takes the list and the edit with it, as their parent. The list
  // points at rows and painter, which must still exist then.
  void TearDown() override { window_.reset(); }

  // A shown, focused list with `full` wholly visible rows.
  void Make(int full) {
    window_ = std::make_unique<QWidget>();
    list = new ListBrowser(window_.get(), &rows, &painter);
    // A second widget that can take the focus away from the list. It is placed well below so as
    // not to cover any rows.
    other = new QLineEdit(window_.get());
    other->move(0, 700);
    Resize(full);
    window_->resize(400, 760);
    window_->show();
    window_->activateWindow();
    testkit::Pump();
    list->setFocus();
    testkit::Pump();
  }

  void Resize(int full) {
    const int frame = list->frameWidth();
    // The frame takes its width at the top and at the bottom, so both are added to leave room for
    // exactly `full` rows.
    list->setGeometry(0, 0, 300, full * list->RowHeight() + 2 * frame);
    testkit::Pump();
  }

  // A point in viewport coordinates, halfway down the row. It depends on the current top row: with
  // the top at 3, row 5 is the third one down. Take it anew after the list has scrolled.
  QPoint RowPoint(std::int32_t row) const {
    return QPoint(20, (row - rows.Top()) * list->RowHeight() + list->RowHeight() / 2);
  }

  // `at` is in viewport coordinates and is mapped to the window, since the event goes to the
  // native window and Qt finds the widget under it. For a drag the caller passes the button
  // through `held`, because a move names none as its cause.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons held = {}) {
    QWidget* viewport = list->viewport();
    QPointF local = viewport->mapTo(viewport->window(), at);
    QPointF global = viewport->mapToGlobal(at);
    Qt::MouseButtons buttons = held;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, modifiers);
    QCoreApplication::sendEvent(testkit::WindowOf(list), &event);
  }

  void Click(std::int32_t row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ClickAt(RowPoint(row), modifiers);
  }
  void ClickAt(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, at, button, modifiers);
    Mouse(QEvent::MouseButtonRelease, at, button, modifiers);
  }
  // The sequence Qt delivers for a double click: the second press arrives as a double-click event,
  // in place of a press and not in addition to one.
  void DoubleClickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    ClickAt(at, Qt::NoModifier, button);
    Mouse(QEvent::MouseButtonDblClick, at, button);
    Mouse(QEvent::MouseButtonRelease, at, button);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    testkit::SendKey(list, key, modifiers);
  }
  std::vector<std::int32_t> Selected() const { return Members(rows.GetSelection()); }

  // The colour in the middle of a row.  The grab goes
  // through the screen's pixel format, so the comparison allows a step.
  QColor PixelOfRow(std::int32_t row) {
    QImage image = list->viewport()->grab().toImage();
    return image.pixelColor(RowPoint(row).x() + 150, RowPoint(row).y());
  }
  static bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
  }

  Rows rows;
  ListPainter painter;
  std::unique_ptr<QWidget> window_;
  ListBrowser* list = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(ListBrowserTest, ClicksWithShiftAndCtrlBuildTheSelection) {
  ASSERT_EQ(list->FullRows(), 10);
  Click(3);
  EXPECT_EQ(list->GetCaret(), 3);
  EXPECT_EQ(Selected(), Span(3, 3));
  Click(6, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), Span(3, 6));
  EXPECT_EQ(rows.Anchor(), 3);
  Click(8, Qt::ControlModifier);  // adds, and becomes the anchor
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{3, 4, 5, 6, 8}));
  Click(4, Qt::ControlModifier);  // toggles off
  EXPECT_EQ(Selected(), (std::vector<std::int32_t>{3, 5, 6, 8}));
  // Shift gives the whole span the anchor's own state and drops what lies outside it. Row 4 was
  // just toggled off, so rows 1 to 4 go off and 5, 6 and 8 are dropped.
  Click(1, Qt::ShiftModifier);  // extends from the anchor 4, which is off: everything off
  EXPECT_TRUE(Selected().empty());
  Click(2);
  EXPECT_EQ(Selected(), Span(2, 2));
  EXPECT_EQ(rows.actions.back(), (Action{kRowLeftPress, kKeyFlagLeftButton, 2}));
  // Six clicks were made, and each has to tell the owner at least once.
  EXPECT_GE(rows.notices, 6);
}

TEST_F(ListBrowserTest, ArrowsPagesHomeAndEndMoveTheCaretOverTheWholeList) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::int32_t caret, top;
  };
  // The cases build on each other: a row starts with the caret and top that the one before left.
  // Ten rows fit, and caret moves keep two rows of context where the list has them. For caret 10
  // the last visible row must be 12, so the top is 3; for caret 2 the top is 0. End and Home go to
  // the edge of the view itself and do not scroll.
  const Case cases[] = {
      {Qt::Key_Down, Qt::NoModifier, 1, 0},
      {Qt::Key_PageDown, Qt::NoModifier, 10, 3},  // 9 rows on; the margin of 2 scrolls
      {Qt::Key_End, Qt::NoModifier, 12, 3},       // last wholly visible row, no scrolling
      {Qt::Key_Home, Qt::NoModifier, 3, 3},       // the top row, no scrolling
      {Qt::Key_Up, Qt::NoModifier, 2, 0},         // inside the margin: the view follows
      {Qt::Key_End, Qt::ControlModifier, 31999, 31990},
      {Qt::Key_PageDown, Qt::NoModifier, 31999, 31990},
      {Qt::Key_PageUp, Qt::NoModifier, 31990, 31988},
      {Qt::Key_Home, Qt::ControlModifier, 0, 0},
      {Qt::Key_Up, Qt::NoModifier, 0, 0},
  };
  for (const Case& c : cases) {
    Key(c.key, c.modifiers);
    EXPECT_EQ(list->GetCaret(), c.caret) << "key " << std::hex << c.key;
    EXPECT_EQ(rows.Top(), c.top) << "key " << std::hex << c.key;
    EXPECT_EQ(Selected(), Span(c.caret, c.caret)) << "a plain move selects only the caret";
  }
}

TEST_F(ListBrowserTest, ShiftExtendsFromTheAnchorAndCtrlMovesWithoutSelecting) {
  // Places the caret, selects its row and makes it the anchor that the Shift keys extend from.
  list->SetCaret(5, false);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), Span(5, 7));
  Key(Qt::Key_Down, Qt::AltModifier);  // the menus' key, not the list's
  EXPECT_EQ(list->GetCaret(), 7);
  // The caret leaves the selection behind: row 8 gets the caret but stays unselected until Space
  // toggles it.
  Key(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(list->GetCaret(), 8);
  EXPECT_EQ(Selected(), Span(5, 7));
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(Selected(), Span(5, 8));
  Key(Qt::Key_Space, Qt::ControlModifier);
  EXPECT_EQ(Selected(), Span(5, 7));
  // Shift+Ctrl+End selects from the anchor to the end of the list.
  Key(Qt::Key_Space);
  Key(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  // The plain Space made row 8 the anchor and the sole selected row, so the span runs from 8 to
  // 31999, which is 31992 rows.
  EXPECT_EQ(rows.GetSelectedCount(), 32000u - 8u);
  EXPECT_EQ(rows.Top(), 31990);
}

TEST_F(ListBrowserTest, TheScrollMarginFollowsTheNumberOfFullRows) {
  list->SetCaret(12, false);
  rows.SetTop(10);
  list->viewport()->update();
  Key(Qt::Key_Up);  // onto the second visible row
  EXPECT_EQ(list->GetCaret(), 11);
  // Row 11 would have a single row above it with the top at 10. The margin of two moves the top to
  // 11 - 2 = 9.
  EXPECT_EQ(rows.Top(), 9);

  Resize(4);  // 2 * 2 + 1 > 4: no margin
  ASSERT_EQ(list->FullRows(), 4);
  list->SetCaret(20, false);
  const std::int32_t top = rows.Top();
  // Four rows fit, so row 20 comes into view at the bottom with 17 on top.
  EXPECT_EQ(top, 17) << "the caret lands on the last full row";
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  EXPECT_EQ(list->GetCaret(), 17);
  // Three steps up reach the top row, and without a margin the view has not moved.
  EXPECT_EQ(rows.Top(), 17);
}

TEST_F(ListBrowserTest, TheScrollBarAndTheWheelMoveTheViewButNotTheCaret) {
  QScrollBar* bar = list->verticalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // A page is one row less than the view, so one row stays in sight: 10 - 1 = 9.
  EXPECT_EQ(rows.Top(), 9);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(rows.Top(), 8);
  // Holding the slider down while its position changes imitates a user dragging the thumb.
  bar->setSliderDown(true);
  bar->setSliderPosition(50);  // the thumb dragged to the middle
  bar->setSliderDown(false);
  // The bar runs from 0 to 100, whatever the number of rows. The top row can go as far as 32000 -
  // 10 = 31990, and half of that is 15995.
  EXPECT_EQ(rows.Top(), 50 * (32000 - 10) / 100);
  EXPECT_EQ(bar->value(), 50);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Paging counts in rows and not in steps of the bar, where a single step stands for about 320
  // rows.
  EXPECT_EQ(rows.Top(), 15995 + 9);

  const QPoint at(20, 20);
  // Qt reports 120 for a notch of the wheel, so -240 is two notches down, and at three rows each
  // the view moves by 6.
  QWheelEvent down(at, list->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(list->viewport(), &down);
  EXPECT_EQ(rows.Top(), 15995 + 9 + 6) << "three rows a notch";
  EXPECT_EQ(list->GetCaret(), 0);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 100);
}

TEST_F(ListBrowserTest, AnEmptyListIgnoresKeysAndDisablesTheSelectionCommands) {
  // The model's count changes before the list is told, because the list asks the model for the new
  // number while it handles the hint.
  rows.count = 0;
  // Sized by the old count. No old row is given a new place, which means that all of them are
  // gone.
  ChangeList all(32000);
  list->Update(&rows, HINT_LIST_CHANGED, ToHintArg(all));
  EXPECT_EQ(list->GetCaret(), -1);
  EXPECT_EQ(rows.GetSelectedCount(), 0u);
  // Emptying the list may itself have sent a notice, so the keys are measured against the number
  // reached here.
  const int notices = rows.notices;
  Key(Qt::Key_Down);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(rows.notices, notices);
  EXPECT_FALSE(CommandChain::Query(ListBrowser::kCmSelectAll, list).IsEnabled());
  EXPECT_FALSE(CommandChain::Query(ListBrowser::kCmDeselectAll, list).IsEnabled());
  Key(Qt::Key_Return);
  EXPECT_TRUE(rows.actions.empty());
}

TEST_F(ListBrowserTest, SelectAllAndDeselectAllGoThroughTheCommandChain) {
  list->SetCaret(7, false);
  EXPECT_TRUE(CommandChain::Execute(ListBrowser::kCmSelectAll, list));
  EXPECT_EQ(rows.GetSelectedCount(), 32000u);
  Key(Qt::Key_Return);
  // Return reports the caret row once, even though every row is selected.
  EXPECT_EQ(rows.actions.back(), (Action{kRowEnter, 0, 7}));
  rows.SetTop(5000);  // the caret scrolled out of view
  EXPECT_TRUE(CommandChain::Execute(ListBrowser::kCmDeselectAll, list));
  EXPECT_EQ(Selected(), Span(7, 7));
  EXPECT_EQ(rows.Anchor(), 7);
  // Deselecting keeps the caret row selected and brings it back into view with the two rows of
  // margin above it: 7 - 2 = 5.
  EXPECT_EQ(rows.Top(), 5);
}

TEST_F(ListBrowserTest, ClicksAndDoubleClicksBelowTheLastRowDoNothing) {
  rows.count = 3;
  ChangeList shrunk(32000);
  // Rows 0 to 2 keep their places; the rest are not mentioned and so count as removed.
  for (int i = 0; i < 3; ++i) shrunk.Set(i, i);
  list->Update(&rows, HINT_LIST_CHANGED, ToHintArg(shrunk));
  list->SetCaret(1, false);
  rows.actions.clear();
  const int notices = rows.notices;
  // The view still has room for ten rows, so this point lies inside the list but in the blank part
  // under row 2.
  const QPoint below = RowPoint(5);
  ClickAt(below);
  DoubleClickAt(below);
  EXPECT_EQ(Selected(), Span(1, 1));
  EXPECT_EQ(rows.notices, notices);
  EXPECT_TRUE(rows.actions.empty()) << "nothing opens below the rows";

  DoubleClickAt(RowPoint(2));
  // The press and the double click. Releases are not reported as actions.
  ASSERT_EQ(rows.actions.size(), 2u);
  EXPECT_EQ(rows.actions[1].code, kRowLeftDoubleClick);
  EXPECT_EQ(rows.actions[1].row, 2);
}

// If the owner took the first press, the second one must not open the row as a double click would;
// the owner gets a press again.
TEST_F(ListBrowserTest, APressTheOwnerHandledMakesTheDoubleClickAnotherPress) {
  rows.ownerTakesPress = true;
  DoubleClickAt(RowPoint(4));
  ASSERT_EQ(rows.actions.size(), 2u);
  EXPECT_EQ(rows.actions[0].code, kRowLeftPress);
  EXPECT_EQ(rows.actions[1].code, kRowLeftPress);
}

TEST_F(ListBrowserTest, TheRightButtonActsOnTheCaretRow) {
  list->SetCaret(2, false);
  ClickAt(RowPoint(6), Qt::NoModifier, Qt::RightButton);
  DoubleClickAt(RowPoint(6), Qt::RightButton);
  ASSERT_GE(rows.actions.size(), 2u);
  EXPECT_EQ(rows.actions[0].code, kRowRightPress);
  // The mouse is over row 6, but the action names the caret row 2, and neither caret nor selection
  // moves.
  EXPECT_EQ(rows.actions[0].row, 2);
  EXPECT_EQ(rows.actions.back().code, kRowRightDoubleClick);
  EXPECT_EQ(rows.actions.back().row, 2);
  EXPECT_EQ(Selected(), Span(2, 2));
}

TEST_F(ListBrowserTest, DraggingSelectsTheSweptSpanAndScrollsPastTheEdge) {
  Mouse(QEvent::MouseButtonPress, RowPoint(2));
  Mouse(QEvent::MouseMove, RowPoint(6), Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
  EXPECT_EQ(Selected(), Span(2, 6));
  Mouse(QEvent::MouseMove, RowPoint(4), Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
  // Coming back shrinks the span: rows 5 and 6, swept a moment ago, are let go again.
  EXPECT_EQ(Selected(), Span(2, 4));
  EXPECT_EQ(list->GetCaret(), 4);

  // Below the list the view scrolls by itself and the selection follows.
  Mouse(QEvent::MouseMove, QPoint(20, list->viewport()->height() + 20), Qt::NoButton,
        Qt::NoModifier, Qt::LeftButton);
  QElapsedTimer clock;
  clock.start();
  // No further mouse events are sent, so the scrolling has to come from the list while events are
  // processed. The time limit keeps a list that does not scroll from hanging the test.
  while (rows.Top() < 3 && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  Mouse(QEvent::MouseButtonRelease, RowPoint(9));
  // Kept to show that the view stands still once the button is up.
  const std::int32_t top = rows.Top();
  EXPECT_GE(top, 3);
  EXPECT_EQ(Selected(), Span(2, list->GetCaret()));
  testkit::Pump();
  EXPECT_EQ(rows.Top(), top) << "the release ends the scrolling";

  // A drag that starts on a selected row with Ctrl deselects what it sweeps.
  list->SetCaret(0, false);
  // End goes to the last fully visible row without scrolling, so rows 0 to 9 are selected.
  Key(Qt::Key_End, Qt::ShiftModifier);
  // The pressed row is toggled off, and that state is what the rest of the drag spreads: rows 1 to
  // 3 go off, while row 4, not swept, stays on.
  Mouse(QEvent::MouseButtonPress, RowPoint(rows.Top() + 1), Qt::LeftButton, Qt::ControlModifier);
  Mouse(QEvent::MouseMove, RowPoint(rows.Top() + 3), Qt::NoButton, Qt::ControlModifier,
        Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, RowPoint(rows.Top() + 3));
  const std::int32_t t = rows.Top();
  for (std::int32_t r = t + 1; r <= t + 3; ++r) EXPECT_FALSE(rows.GetSelection().Contains(r)) << r;
  EXPECT_TRUE(rows.GetSelection().Contains(t + 4));
}

TEST_F(ListBrowserTest, TheHighlightGoesWithTheFocusUnlessAKeeperHoldsIt) {
  list->SetCaret(3, false);
  // The test samples row 3, which is selected but does not have the caret.
  Key(Qt::Key_Down, Qt::ShiftModifier);  // row 3 selected, the caret on row 4
  testkit::Pump();
  const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
  const QColor base = list->palette().color(QPalette::Active, QPalette::Base);
  EXPECT_TRUE(Near(PixelOfRow(3), highlight)) << PixelOfRow(3).name().toStdString();
  other->setFocus();
  testkit::Pump();
  // Without the focus a selected row is painted like any other, in the base colour.
  EXPECT_FALSE(list->HasFocusFlag());
  EXPECT_TRUE(Near(PixelOfRow(3), base)) << PixelOfRow(3).name().toStdString();
  {
    // The keeper holds the highlight for as long as it lives. When the block ends, the row has to
    // fall back to the base colour although the focus has not changed.
    ListBrowserHighlightKeeper keep(*list);
    testkit::Pump();
    EXPECT_TRUE(Near(PixelOfRow(3), highlight)) << PixelOfRow(3).name().toStdString();
  }
  testkit::Pump();
  EXPECT_TRUE(Near(PixelOfRow(3), base)) << PixelOfRow(3).name().toStdString();
}

// ---- the list following its document ---------------------------------------

constexpr std::uint16_t kTestDocType = 0x7001;

// A document that is nothing but a row count. Both edits describe the change in terms of the old
// count, then change the count, then notify the views, so that a view asking for the count during
// the notice gets the new one.
class RowsDoc : public Document {
 public:
  std::int32_t count = 0;
  void Insert(std::int32_t at, std::uint16_t k) {
    // Must be built before the count changes, since its first argument is the number of rows the
    // old numbering had.
    ChangeList changes(static_cast<std::uint32_t>(count), at, k);
    count += k;
    NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(changes));
  }
  void Remove(std::int32_t at, std::uint16_t k) {
    ChangeList changes(static_cast<std::uint32_t>(count), at, k, 0);
    count -= k;
    NotifyViews(HINT_LIST_CHANGED, 0, ToHintArg(changes));
  }
};

// Lets the document manager make a RowsDoc when a view asks for the test type.
class RowsDocEntry : public DocIndexEntry {
 public:
  RowsDocEntry() : DocIndexEntry(kTestDocType) {}
  Document* Create(DocMgr&, const DocId&) override { return new RowsDoc; }
};

// The owner: the list's model and the document's view, forwarding its
// notifications to the control.
class RowsView : public ListIterator, public View {
 public:
  RowsView(DocMgr& mgr, const DocId& id) : View(mgr, id) {}
  // The cast holds because this fixture registers a single entry, and that entry creates nothing
  // but RowsDoc.
  RowsDoc& Doc() { return *static_cast<RowsDoc*>(GetDocument()); }
  std::int32_t GetCount() override { return Doc().count; }
  void Update(std::int16_t hint, std::int16_t, HintArg arg) override {
    // The view exists before its list does, so the pointer can still be null. The view passes
    // itself along so that the list knows which model changed.
    if (browser) browser->Update(this, hint, arg);
  }
  ListBrowser* browser = nullptr;
};

class ListDocumentTest : public testing::Test {
 protected:
  ListDocumentTest() {
    // The type must be registered before the view is made, because the view gets its document
    // through the manager.
    mgr.Register(std::make_unique<RowsDocEntry>());
    DocId id;
    id.type = kTestDocType;
    view = std::make_unique<RowsView>(mgr, id);
    // Set directly and without a notice: no list is watching yet, and the one built below starts
    // out with the full count.
    view->Doc().count = 32000;
    window = std::make_unique<QWidget>();
    list = new ListBrowser(window.get(), view.get(), &painter);
    view->browser = list;
    list->setGeometry(0, 0, 300, 10 * list->RowHeight() + 2 * list->frameWidth());
    window->resize(300, 400);
    window->show();
    testkit::Pump();
  }
  ~ListDocumentTest() override {
    // The list points at the view as its model, so the window with the list has to go before the
    // view. The manager, declared first, outlives both.
    window.reset();
    view.reset();
  }
  std::vector<std::int32_t> Selected() const { return Members(view->GetSelection()); }

  DocMgr mgr;
  ListPainter painter;
  std::unique_ptr<RowsView> view;
  std::unique_ptr<QWidget> window;
  ListBrowser* list = nullptr;
};

TEST_F(ListDocumentTest, InsertsAndRemovesRenumberCaretSelectionAndTop) {
  list->SetCaret(100, false);
  testkit::SendKey(list, Qt::Key_Down, Qt::ShiftModifier);  // 100-101, anchor 100
  const std::int32_t top = view->Top();
  view->Doc().Insert(50, 5);
  EXPECT_EQ(list->GetCaret(), 106);
  EXPECT_EQ(view->Anchor(), 105);
  // The top moves by the same five rows, so the user goes on seeing the same rows in the same
  // places.
  EXPECT_EQ(view->Top(), top + 5);
  EXPECT_EQ(Selected(), Span(105, 106));
  EXPECT_EQ(view->GetCachedCount(), 32005);

  // The caret row goes: the row that took its place becomes the caret, and
  // is selected since the caret row was.
  view->Doc().Remove(106, 1);
  // The old row 107 is now 106. The caret's number stays the same, but it stands for another row.
  EXPECT_EQ(list->GetCaret(), 106);
  EXPECT_EQ(Selected(), Span(105, 106));

  // At the end of the list the new last row takes the caret.
  list->SetCaret(32003, false);
  // By now the list has 32004 rows, so this takes the last four, with the caret on the very last
  // of them.
  view->Doc().Remove(32000, 4);
  EXPECT_EQ(list->GetCaret(), 31999);
  EXPECT_EQ(Selected(), Span(31999, 31999));
  // The old top would leave blank space under the last row, so the view is pulled up until it is
  // full again.
  EXPECT_EQ(view->Top(), 32000 - list->FullRows());
}

TEST_F(ListDocumentTest, AListThatEmptiesAndFillsAgainSelectsOnlyItsCaretRow) {
  list->SetCaret(5, false);
  testkit::SendKey(list, Qt::Key_Down, Qt::ShiftModifier);
  testkit::SendKey(list, Qt::Key_Down, Qt::ControlModifier);
  testkit::SendKey(list, Qt::Key_Down, Qt::ControlModifier);
  // Gives a selection with a gap, of which nothing may survive the emptying.
  testkit::SendKey(list, Qt::Key_Space, Qt::ControlModifier);  // 5, 6 and 8
  view->Doc().Remove(0, 32000);
  EXPECT_EQ(list->GetCaret(), -1);
  EXPECT_EQ(view->GetSelectedCount(), 0u);
  view->Doc().Insert(0, 20);
  // The list had no caret while it was empty; the first row gets it once there are rows again.
  EXPECT_EQ(list->GetCaret(), 0);
  EXPECT_EQ(Selected(), Span(0, 0)) << "rows of the old list must not come back selected";
}

TEST_F(ListDocumentTest, TheChangeListTravelsWholeThroughAPointerSizedArgument) {
  // Built on the stack, far above 4 GB on this machine: a 32-bit argument
  // would lose the address.
  ChangeList changes(32000, 0, 1);
  ASSERT_GT(reinterpret_cast<std::uintptr_t>(&changes), std::uintptr_t{0xFFFFFFFF});
  list->SetCaret(9, false);
  // Changed by hand and not through Insert, so that no notice goes out and the test can pass its
  // own change list to Update.
  view->Doc().count += 1;
  list->Update(view.get(), HINT_LIST_CHANGED, ToHintArg(changes));
  // One row inserted at 0 moves the caret from 9 to 10. A mangled address would not give this
  // result.
  EXPECT_EQ(list->GetCaret(), 10);
}

TEST_F(ListDocumentTest, TheListFollowsTheModelItShowsAndLeavesOthersToTheirDocuments) {
  Rows other;
  other.count = 10;
  other.GetCachedCount();
  other.SetCaretRow(4);
  ChangeList changes(10, 0, 2);
  other.count = 12;
  list->SetCaret(3, false);
  // The list is handed a change for a model it does not show. It renumbers that model, where two
  // rows inserted at 0 take the caret from 4 to 6, and leaves the shown one alone.
  list->Update(&other, HINT_LIST_CHANGED, ToHintArg(changes));
  EXPECT_EQ(other.Caret(), 6);
  EXPECT_EQ(list->GetCaret(), 3);

  // Shown, the other model is the one the keys and notices go to.
  list->SetIterator(&other);
  EXPECT_EQ(other.notices, 1);
  // Caret, selection and top live in the model, so switching models brings back the caret that the
  // other one had.
  EXPECT_EQ(list->GetCaret(), 6);
  testkit::SendKey(list, Qt::Key_Down);
  EXPECT_EQ(other.Caret(), 7);
  // The Down key went to the other model; the hidden one keeps its caret at 3 until its document
  // changes.
  EXPECT_EQ(view->Caret(), 3);
  view->Doc().Insert(0, 1);  // the hidden model still follows its document
  EXPECT_EQ(view->Caret(), 4);
  EXPECT_EQ(list->GetCaret(), 7);
}

}  // namespace

namespace {

// A pane that keeps the model and the painter as members: they are gone
// before the pane's widget base takes the focus from the list.
class PaneWithList : public QWidget {
 public:
  // The list receives the addresses of the two members declared before it, so they are constructed
  // by the time it is created.
  PaneWithList() : list(new ListBrowser(this, &rows, &painter)) {}
  Rows rows;
  ListPainter painter;
  // Owned by the pane as a Qt child, so it is deleted in the widget base's destructor, after the
  // members above are gone.
  ListBrowser* list;
};

TEST(ListBrowserLifetimeTest, AFocusedListDiesWithItsPaneWithoutTouchingTheGoneModel) {
  auto pane = std::make_unique<PaneWithList>();
  pane->resize(200, 200);
  pane->list->resize(200, 200);
  pane->show();
  pane->activateWindow();
  testkit::Pump();
  pane->list->setFocus();
  testkit::Pump();
  // Without the focus there would be no focus change during destruction, and the test would pass
  // without testing anything.
  ASSERT_TRUE(pane->list->HasFocusFlag());
  // Gives the model a selected row, so that losing the focus has something to repaint.
  pane->list->SetCaret(2, false);
  pane.reset();  // crashed when the focus change repainted the selected rows at once
  SUCCEED();
}

}  // namespace
