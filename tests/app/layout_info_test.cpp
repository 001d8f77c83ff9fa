// layout.dat and the geometry of the six arrangements.
#include <gtest/gtest.h>

#include <set>

#include "app/LayoutGeometry.h"
#include "app/LayoutInfo.h"
#include "foundation/XError.h"
#include "support/TempDir.h"

namespace {

std::string Bytes(const LayoutInfo& info) { return info.Encode(); }

void WriteBytes(const std::string& path, const std::string& bytes) {
  WriteWholeFile(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST(LayoutInfoFile, ShortDamagedOrMissingFilesGiveTheDefaults) {
  TempDir dir;
  const std::string path = dir.File("layout.dat");
  EXPECT_EQ(Bytes(LayoutInfo::Read(path)), Bytes(LayoutInfo()));  // missing

  LayoutInfo stored;
  stored.arrangement = 4;
  stored.paneOrder = 2;
  stored.zoomed = 1;
  stored.positions[0][0][0] = 1234;
  stored.positions[5][5][1] = 4321;
  const std::string whole = stored.Encode();
  ASSERT_EQ(whole.size(), LayoutInfo::kFileSize);

  // Cut after 7 bytes: the three fields and not even the first position.
  WriteBytes(path, whole.substr(0, 7));
  LayoutInfo cut = LayoutInfo::Read(path);
  EXPECT_EQ(cut.arrangement, 4);
  EXPECT_EQ(cut.zoomed, 1);
  EXPECT_EQ(cut.positions[0][0][0], -1);
  EXPECT_EQ(cut.positions[5][5][1], -1);

  // One byte: nothing whole was read.
  WriteBytes(path, whole.substr(0, 1));
  EXPECT_EQ(Bytes(LayoutInfo::Read(path)), Bytes(LayoutInfo()));

  // A longer file: only the record counts.
  WriteBytes(path, whole + std::string(64, '\x7f'));
  EXPECT_EQ(Bytes(LayoutInfo::Read(path)), whole);
}

TEST(LayoutInfoFile, OutOfRangeValuesBecomeDefaults) {
  for (int arrangement : {6, 9, 0xFFFF}) {
    std::string bytes = LayoutInfo().Encode();
    bytes[0] = static_cast<char>(arrangement & 0xFF);
    bytes[1] = static_cast<char>(arrangement >> 8);
    bytes[2] = 7;  // pane order
    bytes[6] = static_cast<char>(10001 & 0xFF);
    bytes[7] = static_cast<char>(10001 >> 8);
    bytes[8] = static_cast<char>(10000 & 0xFF);
    bytes[9] = static_cast<char>(10000 >> 8);
    LayoutInfo info = LayoutInfo::Decode(bytes);
    EXPECT_EQ(info.arrangement, 0) << arrangement;
    EXPECT_EQ(info.paneOrder, 0);
    EXPECT_EQ(info.positions[0][0][0], -1);
    EXPECT_EQ(info.positions[0][0][1], 10000);
  }
}

TEST(LayoutInfoFile, SavingChangesOnlyTheActivePair) {
  TempDir dir;
  const std::string path = dir.File("layout.dat");
  LayoutInfo stored;
  for (int a = 0; a < 6; ++a)
    for (int o = 0; o < 6; ++o) stored.positions[a][o][0] = stored.positions[a][o][1] = 100 * a + o;
  LayoutInfo active = ToPixelLayout(stored, QSize(800, 600), 640);
  active.arrangement = 4;
  active.paneOrder = 2;
  active.Position(0) = 320;
  active.Position(1) = 64;
  StoreActiveLayout(stored, active, true, 640);
  stored.Write(path);
  LayoutInfo back = LayoutInfo::Read(path);
  EXPECT_EQ(back.arrangement, 4);
  EXPECT_EQ(back.paneOrder, 2);
  EXPECT_EQ(back.zoomed, 1);
  EXPECT_EQ(back.positions[4][2][0], 5000);  // 320 of 640 pixels
  EXPECT_EQ(back.positions[4][2][1], 1000);
  for (int a = 0; a < 6; ++a)
    for (int o = 0; o < 6; ++o)
      if (a != 4 || o != 2) EXPECT_EQ(back.positions[a][o][0], 100 * a + o);
  // And back to pixels on the same screen.
  EXPECT_EQ(ToPixelLayout(back, QSize(800, 600), 640).positions[4][2][0], 320);
}

TEST(LayoutInfoFile, DefaultPositionsAreSharesOfTheWorkspace) {
  const LayoutInfo active = ToPixelLayout(LayoutInfo(), QSize(901, 601), 1280);
  EXPECT_EQ(active.positions[0][0][0], 450);  // 50 % of the width
  EXPECT_EQ(active.positions[0][3][1], 300);  // 50 % of the height
  EXPECT_EQ(active.positions[4][0][1], 297);  // 33 % of the width
  EXPECT_EQ(active.positions[5][1][0], 198);  // 33 % of the height
}

TEST(LayoutInfoFile, AFailedWriteRaisesAndKeepsTheOldFile) {
  TempDir dir;
  const std::string path = dir.File("layout.dat");
  LayoutInfo old;
  old.arrangement = 3;
  old.Write(path);
  LayoutInfo next;
  next.arrangement = 5;
  try {
    next.Write(dir.File("missing/layout.dat"));
    FAIL() << "no error";
  } catch (const XError& e) {
    EXPECT_NE(std::string(e.what()).find("Unable to write layout file"), std::string::npos) << e.what();
  }
  EXPECT_EQ(LayoutInfo::Read(path).arrangement, 3);
}

// --- geometry ---------------------------------------------------------------

struct GeometryCase {
  int arrangement;
  std::array<QRect, 2> bars;
  std::array<QRect, 3> panes;
};

// A 400 x 300 client, bars 4 pixels thick, positions 100 and 150.
const GeometryCase kCases[] = {
    {0, {QRect(100, 0, 4, 150), QRect(0, 150, 400, 4)},
     {QRect(0, 0, 100, 150), QRect(104, 0, 296, 150), QRect(0, 154, 400, 146)}},
    {1, {QRect(100, 0, 4, 300), QRect(104, 150, 296, 4)},
     {QRect(0, 0, 100, 300), QRect(104, 0, 296, 150), QRect(104, 154, 296, 146)}},
    {2, {QRect(100, 154, 4, 146), QRect(0, 150, 400, 4)},
     {QRect(0, 0, 400, 150), QRect(0, 154, 100, 146), QRect(104, 154, 296, 146)}},
    {3, {QRect(100, 0, 4, 300), QRect(0, 150, 100, 4)},
     {QRect(0, 0, 100, 150), QRect(0, 154, 100, 146), QRect(104, 0, 296, 300)}},
    {4, {QRect(100, 0, 4, 300), QRect(254, 0, 4, 300)},
     {QRect(0, 0, 100, 300), QRect(104, 0, 150, 300), QRect(258, 0, 142, 300)}},
    {5, {QRect(0, 100, 400, 4), QRect(0, 254, 400, 4)},
     {QRect(0, 0, 400, 100), QRect(0, 104, 400, 150), QRect(0, 258, 400, 42)}},
};

TEST(LayoutGeometry, EachArrangementTilesTheClient) {
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(c.arrangement);
    const LayoutRects r = ComputeLayoutRects(c.arrangement, QSize(400, 300), {100, 150}, 4);
    EXPECT_EQ(r.bars, c.bars);
    EXPECT_EQ(r.panes, c.panes);
    // No gap and no overlap: every pixel belongs to exactly one window.
    std::vector<QRect> all(r.panes.begin(), r.panes.end());
    all.insert(all.end(), r.bars.begin(), r.bars.end());
    long area = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      area += static_cast<long>(all[i].width()) * all[i].height();
      for (size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(all[i].intersects(all[j])) << i << " " << j;
    }
    EXPECT_EQ(area, 400L * 300);
  }
}

TEST(LayoutGeometry, SplittersStopAtTheirLimits) {
  // Beyond the right edge: one bar's width before it.
  EXPECT_EQ(ComputeLayoutRects(0, QSize(400, 300), {5000, 150}, 4).barAt[0], 396);
  // In columns the first bar leaves room for the second.
  LayoutRects r = ComputeLayoutRects(4, QSize(400, 300), {5000, 5000}, 4);
  EXPECT_EQ(r.barAt[0], 392);
  EXPECT_EQ(r.barAt[1], 396);
  EXPECT_GE(r.panes[1].width(), 0);
  // Negative positions stop at the lower limit, the first bar's far edge.
  r = ComputeLayoutRects(5, QSize(400, 300), {-50, -50}, 4);
  EXPECT_EQ(r.barAt[0], 0);
  EXPECT_EQ(r.barAt[1], 4);
  // A client smaller than a bar: the lower limit wins, sizes never negative.
  r = ComputeLayoutRects(1, QSize(2, 2), {100, 100}, 4);
  EXPECT_EQ(r.barAt[0], 0);
  for (const QRect& p : r.panes) EXPECT_TRUE(p.width() >= 0 && p.height() >= 0);
}

TEST(LayoutGeometry, PaneOrders) {
  EXPECT_EQ(PaneOrderSlots(0), (std::array<int, 3>{0, 1, 2}));
  EXPECT_EQ(PaneOrderSlots(3), (std::array<int, 3>{1, 2, 0}));
  EXPECT_EQ(PaneOrderSlots(5), (std::array<int, 3>{2, 1, 0}));
  EXPECT_EQ(PaneOrderSlots(9), (std::array<int, 3>{0, 1, 2}));
}

}  // namespace
