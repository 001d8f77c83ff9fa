// The column header: dragging column edges within their limits, pressing
// column buttons, and edges that follow the font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "support/DialogTestKit.h"
#include "toolkit/HeaderMsgHandler.h"
#include "toolkit/HeaderWin.h"

namespace {

// Writes the header's callbacks as short strings into a single list, so that a test can compare
// their order across the different kinds as well as their arguments. The fixture feeds synthetic
// mouse events to the header's window, and the header answers through this handler. A drag arrives
// as start, move, end and changed, in that order.
class Recorder : public HeaderMsgHandler {
 public:
  std::vector<std::string> events;
  void ColumnClicked(std::int16_t column) override {
    events.push_back("click " + std::to_string(column));
  }
  void ResizeStart(std::int16_t x) override { events.push_back("start " + std::to_string(x)); }
  void ResizeMove(std::int16_t x) override { events.push_back("move " + std::to_string(x)); }
  void ResizeEnd(std::int16_t x) override { events.push_back("end " + std::to_string(x)); }
  void ColumnsChanged() override { events.push_back("changed"); }
};

class HeaderWinTest : public testing::Test {
 protected:
  // Builds an active header 400 pixels wide in a shown pane. The pane owns the header as its Qt
  // parent, and the recorder is declared before the pane, so it is still there when the header is
  // destroyed.
  void Make(std::int16_t count, bool clickable) {
    pane = std::make_unique<QWidget>();
    pane->setFocusPolicy(Qt::StrongFocus);
    header = new HeaderWin(pane.get(), nullptr, &recorder, count, clickable, false);
    header->setGeometry(0, 0, 400, header->sizeHint().height());
    pane->resize(400, 200);
    pane->show();
    testkit::Pump();
    // Without this the header would report no clicks, as the test of the inactive header shows.
    header->SetActive(true);
    ave = header->AveCharWidth();
  }

  // Sends the event to the native window instead of the header widget, so that Qt itself picks the
  // receiving widget. That is why x, given in header coordinates, is mapped to the window first.
  void Mouse(QEvent::Type type, int x, Qt::MouseButtons held = {}) {
    const QPoint at(x, header->height() / 2);
    QPointF local = header->mapTo(header->window(), at);
    QPointF global = header->mapToGlobal(at);
    // Qt's convention for mouse events: a move names no button as its cause, and `buttons` holds
    // the state after the event. A press therefore includes the left button and a release does
    // not.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    Qt::MouseButtons buttons = held;
    if (type == QEvent::MouseButtonPress) buttons |= Qt::LeftButton;
    QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(testkit::WindowOf(header), &event);
  }
  // Hover, press, move and release, as a user drags.
  void Drag(int from, int to) {
    Mouse(QEvent::MouseMove, from);
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, to, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to);
  }
  // The left edge of a column in pixels. Entry 0 is the header's own left side, at -1, so stored
  // position i belongs to entry i + 1.
  int Pixel(int column) const {
    return header->GetColumnPixelPositions()[static_cast<std::size_t>(column)];
  }

  Recorder recorder;
  std::unique_ptr<QWidget> pane;
  HeaderWin* header = nullptr;
  // Stored positions are tenths of this width: position 200 lies at pixel 200 * ave / 10, which is
  // 20 * ave.
  int ave = 1;
};

TEST_F(HeaderWinTest, DraggingAnEdgeMovesItAndTheLaterEdgesWithIt) {
  Make(3, false);
  const std::int16_t edges[] = {200, 400};
  header->SetColumnPositions(edges);
  const int width1 = Pixel(2) - Pixel(1);
  // Three whole characters to the right, so the new edge is exactly 23 * ave and converts to 230
  // units without rounding.
  const int target = Pixel(1) + 3 * ave;
  Mouse(QEvent::MouseMove, Pixel(1) + 20);
  EXPECT_EQ(header->cursor().shape(), Qt::ArrowCursor);
  Mouse(QEvent::MouseMove, Pixel(1));
  EXPECT_EQ(header->cursor().shape(), Qt::SplitHCursor) << "over an edge";
  Drag(Pixel(1), target);
  // Pixel(1) is read after the drag and already equals the target, so the start of the drag is
  // three characters back from it.
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"start " + std::to_string(Pixel(1) - 3 * ave),
                                      "move " + std::to_string(target),
                                      "end " + std::to_string(target), "changed"}));
  // The dragged edge goes from 200 to 230 and the later one by the same 30 units, from 400 to 430.
  EXPECT_EQ(header->GetColumnPositions(),
            (std::vector<std::int16_t>{static_cast<std::int16_t>(target * 10 / ave),
                                       static_cast<std::int16_t>(400 + target * 10 / ave - 200)}));
  EXPECT_NEAR(Pixel(2) - Pixel(1), width1, 1) << "the later column keeps its width";
}

TEST_F(HeaderWinTest, AnEdgeStopsAtThePreviousColumnsMinimumAndTheRightSide) {
  Make(3, false);
  const std::int16_t edges[] = {200, 400};
  header->SetColumnPositions(edges);
  Drag(Pixel(1), -50);  // column 0 keeps at least one pixel
  EXPECT_EQ(recorder.events.back(), "changed");
  // The last event is "changed", so the end of the drag is the one before it.
  EXPECT_EQ(recorder.events[recorder.events.size() - 2], "end 0");
  EXPECT_EQ(header->GetColumnPositions()[0], 0);

  // The first drag moved both edges; they are put back so that the next limit is tested from a
  // known place.
  header->SetColumnPositions(edges);
  // The minimum is in pixels, not in character units: the drag aims 5 pixels right of column 1's
  // left edge and is held at 40.
  header->SetMinColumnWidth(1, 40);
  recorder.events.clear();
  Drag(Pixel(2), Pixel(1) + 5);
  EXPECT_EQ(recorder.events[recorder.events.size() - 2], "end " + std::to_string(Pixel(1) + 40));

  recorder.events.clear();
  Drag(Pixel(2), 1000);
  // The header is 400 pixels wide, so 399 is its last pixel, however far the mouse goes.
  EXPECT_EQ(recorder.events[recorder.events.size() - 2], "end 399") << "inside the header";
}

TEST_F(HeaderWinTest, CoincidingEdgesPartInTheDirectionOfTheDrag) {
  Make(4, false);
  const std::int16_t edges[] = {200, 200, 600};  // the second becomes 201: one pixel apart at most
  header->SetColumnPositions(edges);
  ASSERT_EQ(header->GetColumnPositions(), (std::vector<std::int16_t>{200, 201, 600}));
  // The case depends on the two edges being indistinguishable to the mouse. One unit is a tenth of
  // a character, so 200 and 201 fall on the same pixel or on neighbours.
  ASSERT_LE(Pixel(2) - Pixel(1), 1);
  const int at = Pixel(1);
  Drag(at, at + 30);  // right: the later edge
  EXPECT_EQ(Pixel(1), at);
  // The earlier edge stays put, so the drag opens column 1 from no width to about 30 pixels.
  EXPECT_EQ(Pixel(2), at + 30);

  const std::int16_t again[] = {200, 201, 600};
  header->SetColumnPositions(again);
  Drag(at, at - 30);  // left: the earlier edge, the later ones with it
  EXPECT_EQ(Pixel(1), at - 30);
  EXPECT_LE(Pixel(2) - Pixel(1), 1);
}

TEST_F(HeaderWinTest, AColumnButtonReportsAClickOnlyWhenReleasedOverIt) {
  Make(3, true);
  const std::int16_t edges[] = {200, 400};
  header->SetColumnPositions(edges);
  // The middle of column 1, well away from both edges, so that the press hits the button and does
  // not start a resize.
  const int inside = Pixel(1) + (Pixel(2) - Pixel(1)) / 2;
  Mouse(QEvent::MouseMove, inside);
  Mouse(QEvent::MouseButtonPress, inside);
  Mouse(QEvent::MouseButtonRelease, inside);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"click 1"}));

  recorder.events.clear();
  Mouse(QEvent::MouseButtonPress, inside);
  // The mouse leaves column 1 with the button held and is released over column 2. Neither column
  // may report a click.
  Mouse(QEvent::MouseMove, Pixel(2) + 10, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Pixel(2) + 10);
  EXPECT_TRUE(recorder.events.empty());

  Mouse(QEvent::MouseMove, 5);
  Mouse(QEvent::MouseButtonPress, 5);
  Mouse(QEvent::MouseButtonRelease, 5);
  // The first column is a button too, although no stored edge marks its left side.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"click 0"}));
}

TEST_F(HeaderWinTest, AnInactiveHeaderOnlyPassesTheFocusToItsPane) {
  Make(3, true);
  header->SetActive(false);
  // Qt has a focus widget only while one of the application's windows is active, so the check at
  // the end needs this.
  pane->activateWindow();
  testkit::Pump();
  Mouse(QEvent::MouseMove, 20);
  Mouse(QEvent::MouseButtonPress, 20);
  Mouse(QEvent::MouseButtonRelease, 20);
  EXPECT_TRUE(recorder.events.empty());
  // The press is used up by moving the focus. The pane can take it because Make gave it the strong
  // focus policy.
  EXPECT_EQ(QApplication::focusWidget(), pane.get());
}

TEST_F(HeaderWinTest, EdgesAreRaisedInOrderAndFollowTheFont) {
  Make(4, false);
  const std::int16_t falling[] = {50, 20, 10};
  header->SetColumnPositions(falling);
  // An edge not above its predecessor is raised to one unit past it: 20 becomes 51 and 10 becomes
  // 52.
  EXPECT_EQ(header->GetColumnPositions(), (std::vector<std::int16_t>{50, 51, 52}));
  const std::int16_t low[] = {-9, -9, -9};
  header->SetColumnPositions(low);
  // Negative positions are raised to 0 first, and then the same spacing applies.
  EXPECT_EQ(header->GetColumnPositions(), (std::vector<std::int16_t>{0, 1, 2}));
  EXPECT_EQ(Pixel(0), -1);

  // A minimum width pushes the edges after it.
  header->SetMinColumnWidth(0, static_cast<std::int16_t>(5 * ave));
  // Column 0 begins at pixel -1, so a width of 5 * ave ends at pixel 5 * ave - 1, just short of 50
  // units.
  EXPECT_EQ(header->GetColumnPositions(), (std::vector<std::int16_t>{49, 50, 51}));

  const std::int16_t edges[] = {100, 300, 500};
  header->SetColumnPositions(edges);
  const int before = Pixel(2);
  QFont big = header->font();
  big.setPointSizeF(big.pointSizeF() * 2);
  header->setFont(big);
  // If the larger font had the same average width, the checks below would prove nothing.
  ASSERT_NE(header->AveCharWidth(), ave);
  // The units stay as they were and the pixels are worked out anew from the new character width.
  EXPECT_EQ(header->GetColumnPositions(), (std::vector<std::int16_t>{100, 300, 500}));
  EXPECT_EQ(Pixel(2), 300 * header->AveCharWidth() / 10);
  EXPECT_GT(Pixel(2), before);
}

TEST(BrowseHeaderMsgHandlerTest, TheDragLineInvertsThePixelsItCoversAndLeavesNothingBehind) {
  class Handler : public BrowseHeaderMsgHandler {
   public:
    using BrowseHeaderMsgHandler::BrowseHeaderMsgHandler;
    void ColumnClicked(std::int16_t) override {}
  };
  QWidget owner;
  // Makes the widget paint its palette's window colour, so that the test knows the exact colour
  // under the line.
  owner.setAutoFillBackground(true);
  QPalette pal = owner.palette();
  pal.setColor(QPalette::Window, QColor(200, 100, 50));
  owner.setPalette(pal);
  owner.resize(200, 100);
  owner.show();
  testkit::Pump();
  Handler handler(&owner);
  handler.ResizeStart(40);
  handler.ResizeMove(60);
  testkit::Pump();
  EXPECT_EQ(handler.LineX(), 60);
  QImage shot = owner.grab().toImage();
  // Inverting means 255 minus each channel, so (200, 100, 50) becomes (55, 155, 205). The row
  // below is untouched because the line leaves gaps.
  EXPECT_EQ(shot.pixelColor(60, 10), QColor(55, 155, 205));
  EXPECT_EQ(shot.pixelColor(60, 11), QColor(200, 100, 50));
  // Moving the line to 60 has to restore the pixels it covered at 40.
  EXPECT_EQ(shot.pixelColor(40, 10), QColor(200, 100, 50));
  handler.ResizeEnd(60);
  testkit::Pump();
  // -1 stands for no line being shown.
  EXPECT_EQ(handler.LineX(), -1);
  EXPECT_EQ(owner.grab().toImage().pixelColor(60, 10), QColor(200, 100, 50));
}

}  // namespace

// The last column's least width is kept inside the header: a narrow header
// shows the edges further left, the earlier columns' least widths first,
// while the stored edges stay.
TEST(HeaderWinLastColumn, KeepsItsLeastWidthInsideANarrowHeader) {
  struct Case {
    int width;
    std::array<int, 3> shown;  // the pixel edges of columns 1 and 2, and their stored units
  };
  QWidget pane;
  auto* header = new HeaderWin(&pane, nullptr, nullptr, 3, false, false);
  const int ave = header->AveCharWidth();
  const std::int16_t edges[] = {100, 700};
  header->SetColumnPositions(edges);
  // Least widths are in pixels. In characters, column 0 needs 8 and the last column 15, while the
  // stored edges lie at 10 and 70.
  header->SetMinColumnWidth(0, static_cast<std::int16_t>(8 * ave));
  header->SetMinColumnWidth(2, static_cast<std::int16_t>(15 * ave));
  // The last edge may lie no further right than the width less 15 characters: 50 - 15 = 35 and 24
  // - 15 = 9. At 20 that would be 5, but column 0 needs 8, so both edges stop at 8.
  const Case cases[] = {
      {100 * ave, {10 * ave, 70 * ave}},   // wide enough: as stored
      {50 * ave, {10 * ave, 35 * ave}},    // the Date column moves left, Subject narrower
      {24 * ave, {9 * ave, 9 * ave}},      // Subject gives all; Status keeps its least width
      {20 * ave, {8 * ave, 8 * ave}},      // too narrow for all: the left columns win
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    header->resize(c.width, header->sizeHint().height());
    const std::vector<std::int16_t> x = header->GetColumnPixelPositions();
    EXPECT_EQ(x[1], c.shown[0]);
    EXPECT_EQ(x[2], c.shown[1]);
    // The stored edges must survive the narrow widths; otherwise widening the header could not
    // bring the user's layout back.
    EXPECT_EQ(header->GetColumnPositions(), (std::vector<std::int16_t>{100, 700}));
  }
}

// Without a least width for the last column nothing moves.
TEST(HeaderWinLastColumn, OtherHeadersShowTheStoredEdges) {
  QWidget pane;
  auto* header = new HeaderWin(&pane, nullptr, nullptr, 3, false, false);
  const int ave = header->AveCharWidth();
  const std::int16_t edges[] = {100, 700};
  header->SetColumnPositions(edges);
  // The middle column has a least width here, not the last one, so the edge at 70 characters stays
  // outside a header of 30.
  header->SetMinColumnWidth(1, static_cast<std::int16_t>(8 * ave));
  header->resize(30 * ave, header->sizeHint().height());
  EXPECT_EQ(header->GetColumnPixelPositions()[2], 70 * ave);
}
