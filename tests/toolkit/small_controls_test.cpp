// The time-zone box, the colour box and the row of state pictures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <stdexcept>
#include <vector>

#include "support/DialogTestKit.h"
#include "toolkit/FDialog.h"
#include "toolkit/IconRow.h"
#include "toolkit/ProgramPicture.h"
#include "toolkit/TColorList.h"
#include "toolkit/TZEdit.h"

namespace {

using namespace testkit;

// Only box 101 is marked sorted; the zone test depends on that word to show that the table's order
// wins over it.
const char kSmallControls[] = R"(
dialog 30101 "Small controls"
  combobox 101 "" dropdownlist sorted
  combobox 102 "" dropdownlist
  pushbutton 1 "OK"
  pushbutton 2 "Cancel"
end
)";

// Each test gets a fresh dialog with both boxes created, so a colour added in one test is not
// there in the next.
class SmallControlsTest : public testing::Test {
 protected:
  // Once for the whole suite, and before the first fixture object with its dialog 30101 is
  // constructed.
  static void SetUpTestSuite() { AddDialog(kSmallControls); }
  void SetUp() override {
    // Both controls are tied to their ids before Create() makes the window.
    zones = new TZEdit(&dialog, 101);
    colors = new TColorList(&dialog, 102);
    ASSERT_TRUE(dialog.Create());
  }
  // Runs before the fixture is destroyed, so the windows are deleted while `dialog` still exists.
  void TearDown() override { DeleteTopLevelWidgets(); }

  FDialog dialog{nullptr, 30101};
  TZEdit* zones = nullptr;
  TColorList* colors = nullptr;
};

TEST_F(SmallControlsTest, TheZoneBoxListsTheTableInItsOwnOrder) {
  ASSERT_EQ(zones->GetCount(), 51);  // the description's "sorted" does not reorder it
  EXPECT_EQ(zones->GetString(0), "(GMT+00:00) Greenwich Mean Time, Dublin, Edinburgh, London");
  EXPECT_EQ(zones->GetString(17), "(GMT+05:30) Bombay, Calcutta, Madras, New Delhi, Colombo");
  EXPECT_EQ(zones->GetString(35), "(GMT-03:30) Newfoundland");
  EXPECT_EQ(zones->GetString(46), "(GMT-08:00) Pacific Time ( US & Canada)");
  EXPECT_EQ(zones->GetString(50), "(GMT-12:00) Enewetak, Kwajalein");
  // A zone's index equals its row, which is why the next test can compare GetZoneIndex() with a
  // row number.
  for (int row = 0; row < TZEdit::kZoneCount; ++row) EXPECT_EQ(TZEdit::Zones()[row].index, row);
}

TEST_F(SmallControlsTest, AZoneIsFoundByOffsetAndIndexWord) {
  const struct {
    int minutes, index, row;
  } cases[] = {
      {-300, 39, 39},  // two zones of one offset stay apart
      {-300, 38, 38},
      {-300, 77, 38},  // an unknown index word: the first row of the offset
      {570, 24, 24},
      {45, 3, 0},      // an offset no row has: the first row
      {0, 1, 1},
  };
  // With no choice made the getters already answer 0, so these two lines must stay ahead of the
  // first SelectZone().
  EXPECT_EQ(zones->GetMinutes(), 0);  // nothing chosen yet
  EXPECT_EQ(zones->GetZoneIndex(), 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minutes << "/" << c.index);
    zones->SelectZone(c.minutes, c.index);
    EXPECT_EQ(zones->GetSelIndex(), c.row);
    // Compared with the chosen row, not with the request: asking for 45 minutes lands on row 0,
    // and the box then reports that row's offset.
    EXPECT_EQ(zones->GetMinutes(), TZEdit::Zones()[c.row].minutes);
    EXPECT_EQ(zones->GetZoneIndex(), c.row);
  }
  zones->SelectZone(-300, 39);
  EXPECT_EQ(zones->GetText(), "(GMT-05:00) Indiana (East)");
}

TEST_F(SmallControlsTest, TheColourBoxHoldsTheSixteenColoursAndChoosesBlackFirst) {
  ASSERT_EQ(colors->GetCount(), 16);
  EXPECT_EQ(colors->GetSelIndex(), 0);
  EXPECT_EQ(colors->GetColor(), MakeColor(0, 0, 0));
  // Each standard colour must be found at its own position, which also shows that no two of the
  // sixteen are equal.
  for (int i = 0; i < 16; ++i) {
    colors->SetColor(TColorList::StandardColors()[i]);
    EXPECT_EQ(colors->GetSelIndex(), i);
  }
  // The loop ended on row 15, so this fixes white as the last colour.
  EXPECT_EQ(colors->GetColor(), MakeColor(255, 255, 255));
  EXPECT_EQ(TColorList::StandardColors()[8], MakeColor(192, 192, 192));
}

TEST_F(SmallControlsTest, AnUnknownColourIsKeptAsAnEntryOfItsOwn) {
  const TColor teal = MakeColor(0, 100, 120);
  // The top byte, 0x02, lies outside the three colour bytes; the box must hand back all 32 bits.
  const TColor withHighByte = 0x02000080u;  // written back exactly as read
  colors->SetColor(teal);
  EXPECT_EQ(colors->GetColor(), teal);
  EXPECT_EQ(colors->GetCount(), 17);
  // Moves off the teal entry first, so that choosing teal again has to find it in the list.
  colors->SetColor(MakeColor(255, 0, 0));
  colors->SetColor(teal);  // no second entry for it
  EXPECT_EQ(colors->GetCount(), 17);
  // The standard colours fill rows 0 to 15, so the first added one is row 16.
  EXPECT_EQ(colors->GetSelIndex(), 16);
  colors->SetColor(withHighByte);
  EXPECT_EQ(colors->GetColor(), withHighByte);
}

TEST_F(SmallControlsTest, TheClosedColourBoxShowsTheChosenSwatch) {
  auto* box = dialog.ItemAs<QComboBox>(102);
  box->resize(120, box->sizeHint().height());
  // One standard colour and one that the box has to add, so that both kinds of entry are painted.
  for (TColor color : {MakeColor(0, 0, 128), MakeColor(0, 100, 120)}) {
    colors->SetColor(color);
    QImage shot = box->grab().toImage();
    // A third of the way across, x = 40 of 120 at a pixel ratio of 1, falls on the swatch and
    // keeps clear of the arrow at the right.
    QColor middle = shot.pixelColor(shot.width() / 3, shot.height() / 2);
    EXPECT_EQ(middle, QColor(ColorRed(color), ColorGreen(color), ColorBlue(color)));
  }
}

// The outbox's row: failed / sent, then queued / being sent.
constexpr int kOutboxCounts[] = {2, 2};
// Each state takes two ids, and the states follow column by column: two columns of two states need
// 2 * 2 * 2 = 8 ids. The first four belong to column 0.
constexpr int kOutboxIds[] = {20553, 20554, 20555, 20556, 20551, 20552, 20549, 20550};

QImage White(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(Qt::white);
  return image;
}

// Looks at the columns from x0 up to but not including x1, over the full height.
bool AllWhite(const QImage& image, int x0, int x1) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = x0; x < x1; ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return false;
  return true;
}

TEST(IconRowTest, ColumnsAreAsWideAsTheirWidestPicture) {
  IconRow row(kOutboxCounts, kOutboxIds);
  ASSERT_EQ(row.ColumnCount(), 2);
  EXPECT_EQ(row.ColumnWidth(0), 16);
  EXPECT_EQ(row.TotalWidth(), 32);
  EXPECT_EQ(row.RowHeight(), 16);
  const struct {
    int x, column;
  } hits[] = {{9, -1}, {10, 0}, {25, 0}, {26, 1}, {41, 1}, {42, -1}, {500, -1}};
  // The row starts at x = 10 and each column is 16 wide, so column 0 covers 10 to 25 and column 1
  // covers 26 to 41. Anything outside gives -1.
  for (const auto& h : hits) EXPECT_EQ(row.HitTest(10, h.x), h.column) << h.x;
}

TEST(IconRowTest, OnlyColumnsWithAStateAreDrawn) {
  IconRow row(kOutboxCounts, kOutboxIds);
  const struct {
    std::vector<int> states;
    bool first, second;
  } cases[] = {
      {{-1, -1}, false, false},
      {{0, -1}, true, false},
      {{-1, 1}, false, true},
      {{1, 0}, true, true},
      {{2, 7}, false, false},  // a state the column lacks draws nothing
  };
  for (const auto& c : cases) {
    QImage image = White(40, 20);
    {
      // The inner block ends the painter before the image is read.
      QPainter p(&image);
      row.Draw(p, 4, 0, 20, c.states);
    }
    // Drawn from x = 4, column 0 fills 4 to 19 and column 1 fills 20 to 35. A column without a
    // state keeps its place, so the second never moves left.
    EXPECT_EQ(!AllWhite(image, 4, 20), c.first);
    EXPECT_EQ(!AllWhite(image, 20, 36), c.second);
    // The four pixels on either side catch a picture drawn outside its column.
    EXPECT_TRUE(AllWhite(image, 0, 4));
    EXPECT_TRUE(AllWhite(image, 36, 40));
  }
}

TEST(IconRowTest, EveryStatePictureOfTheProgramIsThere) {
  for (int id : {20539, 20541, 20543, 20545, 20547, 20549, 20551, 20553, 20555, 20557, 20559, 20561,
                 20630, 20632, 20700}) {
    EXPECT_NE(ProgramPicture::Load(id), nullptr) << id;
    EXPECT_FALSE(ProgramPicture::Icon(id).pixmap(32, 32).isNull()) << id;
  }
  // An id without a picture gives null; the missing-picture test below builds on that with id 1.
  EXPECT_EQ(ProgramPicture::Load(1), nullptr);
}

TEST(IconRowTest, EveryWindowPictureOfTheProgramIsThere) {
  // The frame, browser, outbox, log, news and e-mail composition windows.
  for (int id : {20693, 20688, 20689, 20690, 20691, 20692})
    EXPECT_FALSE(ProgramPicture::Icon(id).pixmap(32, 32).isNull()) << id;
}

TEST(IconRowTest, AMissingPictureTakesNoRoomAndTooFewIdsAreRefused) {
  const int counts[] = {1, 1};
  const int ids[] = {1, 2, 20557, 20558};
  IconRow row(counts, ids);
  // Ids 1 and 2 belong to the only state of column 0, so that column has no width and x = 0
  // already falls in column 1.
  EXPECT_EQ(row.ColumnWidth(0), 0);
  EXPECT_EQ(row.HitTest(0, 0), 1);
  // Two columns of one state need four ids, so two make the constructor throw.
  const int tooFew[] = {20557, 20558};
  EXPECT_THROW(IconRow(counts, tooFew), std::invalid_argument);
}

}  // namespace
