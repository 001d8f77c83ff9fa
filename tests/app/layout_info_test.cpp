// layout.dat and the geometry of the six arrangements.
#include <gtest/gtest.h>

#include <cerrno>
#include <set>

#include "app/LayoutGeometry.h"
#include "app/LayoutInfo.h"
#include "foundation/XError.h"
#include "platform/IoFaults.h"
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

// The read goes through the file layer: pieces and interruptions still give
// the whole record, a failing read the defaults.
TEST(LayoutInfoFile, ReadsInPiecesAndFailsToTheDefaults) {
  TempDir dir;
  const std::string path = dir.File("layout.dat");
  LayoutInfo stored;
  stored.arrangement = 5;
  stored.positions[5][3][1] = 2500;
  WriteBytes(path, stored.Encode());
  {
    durable::IoFaultPlan plan;
    plan.ShortTransfers(7).InterruptTransfers();
    durable::IoFaultScope scope(plan);
    EXPECT_EQ(Bytes(LayoutInfo::Read(path)), stored.Encode());
  }
  durable::IoFaultPlan plan;
  plan.FailNth(durable::IoOp::kRead, 1, EIO);
  durable::IoFaultScope scope(plan);
  EXPECT_EQ(Bytes(LayoutInfo::Read(path)), Bytes(LayoutInfo()));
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

// No gap and no overlap: every pixel belongs to exactly one window.
void ExpectTiles(const LayoutRects& r, QSize client) {
  std::vector<QRect> all(r.panes.begin(), r.panes.end());
  all.insert(all.end(), r.bars.begin(), r.bars.end());
  long area = 0;
  for (size_t i = 0; i < all.size(); ++i) {
    area += static_cast<long>(all[i].width()) * all[i].height();
    for (size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(all[i].intersects(all[j])) << i << " " << j;
  }
  EXPECT_EQ(area, static_cast<long>(client.width()) * client.height());
}

TEST(LayoutGeometry, EachArrangementTilesTheClient) {
  for (const GeometryCase& c : kCases) {
    SCOPED_TRACE(c.arrangement);
    const LayoutRects r = ComputeLayoutRects(c.arrangement, QSize(400, 300), {100, 150}, 4);
    EXPECT_EQ(r.bars, c.bars);
    EXPECT_EQ(r.panes, c.panes);
    ExpectTiles(r, QSize(400, 300));
  }
}

// Positions stored for an 800 x 600 workspace, shown in smaller browsers.
struct FitCase {
  const char* what;
  int arrangement;
  QSize client;
  std::array<int, 2> stored;
  std::array<int, 2> shown;
};

const FitCase kFitCases[] = {
    {"as large as the workspace", 0, QSize(800, 600), {400, 300}, {400, 300}},
    {"larger: pixels as they are", 0, QSize(1000, 700), {400, 300}, {400, 300}},
    {"tiled beside another", 0, QSize(396, 560), {400, 300}, {198, 280}},
    {"a small window", 1, QSize(200, 150), {400, 300}, {100, 75}},
    {"columns tiled", 4, QSize(396, 560), {264, 264}, {130, 130}},
    {"rows in a low window", 5, QSize(396, 280), {198, 198}, {92, 92}},
    {"a pane closed by a drag stays closed", 4, QSize(396, 560), {0, 264}, {0, 130}},
    // Stored for a wider workspace: the first two columns shrink together to
    // leave the last one its least width.
    {"columns wider than the workspace", 4, QSize(800, 600), {600, 400}, {456, 304}},
    {"rows wider than the workspace", 0, QSize(800, 600), {400, 700}, {400, 564}},
};

TEST(LayoutGeometry, SmallerBrowsersShowTheStoredPositionsInProportion) {
  const QSize workspace(800, 600);
  for (const FitCase& c : kFitCases) {
    SCOPED_TRACE(c.what);
    const std::array<int, 2> shown = FitPositions(c.arrangement, c.client, workspace, c.stored, 4);
    EXPECT_EQ(shown, c.shown);
    ExpectTiles(ComputeLayoutRects(c.arrangement, c.client, shown, 4), c.client);
    // A drag in the smaller browser stores what shows where it was dropped.
    for (int m = 0; m < 2; ++m) {
      const int dropped = std::max(c.shown[m] - 7, 7);
      std::array<int, 2> stored = c.stored;
      stored[m] = StoredPosition(c.arrangement, m, c.client, workspace, c.stored, 4, dropped);
      EXPECT_EQ(FitPositions(c.arrangement, c.client, workspace, stored, 4)[m], dropped) << m;
    }
  }
  // Past the last pane's least extent a drop stops there.
  const std::array<int, 2> stored{400, StoredPosition(0, 1, QSize(800, 600), workspace, {400, 300}, 4, 590)};
  EXPECT_EQ(FitPositions(0, QSize(800, 600), workspace, stored, 4)[1], 600 - 4 - kMinPaneExtent);
  EXPECT_EQ(stored[1], 600 - 4 - kMinPaneExtent) << "no more than it takes";
}

TEST(LayoutGeometry, EveryPaneStaysVisibleInNarrowBrowsers) {
  const QSize workspace(1280, 900);
  const LayoutInfo defaults = ToPixelLayout(LayoutInfo(), workspace, 1280);
  LayoutInfo wide;  // stored on a screen twice as wide
  for (auto& order : wide.positions)
    for (auto& pair : order) pair[0] = pair[1] = 4000;
  wide = ToPixelLayout(wide, workspace, 2560);
  for (const LayoutInfo* layout : std::initializer_list<const LayoutInfo*>{&defaults, &wide})
    for (QSize client : {QSize(636, 860), QSize(300, 200), QSize(120, 90), QSize(1280, 900)})
      for (int a = 0; a < 6; ++a) {
        SCOPED_TRACE(testing::Message() << client.width() << "x" << client.height() << " arrangement " << a);
        const std::array<int, 2> stored{layout->positions[a][0][0], layout->positions[a][0][1]};
        const LayoutRects r = ComputeLayoutRects(a, client, FitPositions(a, client, workspace, stored, 4), 4);
        for (const QRect& pane : r.panes) EXPECT_TRUE(pane.width() > 0 && pane.height() > 0) << pane.width() << "x" << pane.height();
        ExpectTiles(r, client);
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
