/*
 * Turns the bytes of layout.dat into a LayoutInfo and back, converts positions between file units
 * and pixels, and caches the stored layout for the run. Data goes from Read through Decode into
 * the cache behind DefaultLayout::Get, and ToPixelLayout derives a pixel copy from such a record.
 * Save takes the active pair back through StoreActiveLayout, writes the file and only then changes
 * the cache. A position survives the round trip, apart from rounding, only if both conversions get
 * the same screen width.
 */
#include "app/LayoutInfo.h"

#include <fcntl.h>

#include <algorithm>
#include <optional>

#include "app/LayoutGeometry.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/DosError.h"
#include "platform/DurableFile.h"

namespace {
// Three 16-bit fields come first, then 6 arrangements × 6 orders × 2 positions × 2 bytes = 144,
// which makes the 150 of kFileSize.
constexpr std::size_t kPositionsOffset = 6;

std::uint16_t GetU16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void PutU16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Only a value whose two bytes were both read counts.
std::optional<std::uint16_t> FieldAt(std::string_view bytes, std::size_t at) {
  if (at + 2 > bytes.size()) return std::nullopt;
  return GetU16(bytes, at);
}

// The product is formed in 64 bits and the quotient is cut toward zero. With a screen width of
// 1920, 3300 file units become 633 pixels, and 633 pixels go back as 3296.
std::int16_t ScaleTo(std::int32_t value, std::int32_t numerator, std::int32_t denominator) {
  return static_cast<std::int16_t>(static_cast<std::int64_t>(value) * numerator / denominator);
}
}  // namespace

LayoutInfo::LayoutInfo() {
  for (auto& order : positions)
    for (auto& pair : order) pair[0] = pair[1] = kDefaultPosition;
}

LayoutInfo LayoutInfo::Decode(std::string_view bytes) {
  if (bytes.size() > kFileSize) bytes = bytes.substr(0, kFileSize);
  LayoutInfo info;
  if (auto v = FieldAt(bytes, 0); v && *v < kArrangements) info.arrangement = *v;
  if (auto v = FieldAt(bytes, 2); v && *v < kPaneOrders) info.paneOrder = *v;
  if (auto v = FieldAt(bytes, 4)) info.zoomed = *v;
  for (int a = 0; a < kArrangements; ++a)
    for (int o = 0; o < kPaneOrders; ++o)
      for (int m = 0; m < 2; ++m) {
        // An arrangement takes 24 bytes and an order 4, so a=1, o=2, m=1 lies at 6 + 24 + 8 + 2 =
        // 40. Encode uses the same formula.
        auto v = FieldAt(bytes, kPositionsOffset + 24 * a + 4 * o + 2 * m);
        if (!v) continue;
        const auto position = static_cast<std::int16_t>(*v);
        // Negative values pass unchanged, since ToPixelLayout takes any of them as the default.
        info.positions[a][o][m] = position > kFileUnits ? kDefaultPosition : position;
      }
  return info;
}

std::string LayoutInfo::Encode() const {
  std::string bytes(kFileSize, '\0');
  PutU16(bytes, 0, arrangement);
  PutU16(bytes, 2, paneOrder);
  PutU16(bytes, 4, zoomed);
  for (int a = 0; a < kArrangements; ++a)
    for (int o = 0; o < kPaneOrders; ++o)
      for (int m = 0; m < 2; ++m)
        PutU16(bytes, kPositionsOffset + 24 * a + 4 * o + 2 * m,
               static_cast<std::uint16_t>(positions[a][o][m]));
  return bytes;
}

LayoutInfo LayoutInfo::Read(const std::string& path) {
  const int fd = durable::Open(path, O_RDONLY);
  if (fd < 0) return LayoutInfo();
  // A shorter file is read whole: what it lacks keeps its default.
  const off_t length = durable::DescriptorLength(fd);
  // A length of zero or below gives an empty buffer, which ends in the defaults whether or not the
  // read succeeds.
  std::string bytes(length > 0 ? std::min<std::size_t>(kFileSize, static_cast<std::size_t>(length)) : 0, '\0');
  const bool read = durable::PReadAll(fd, bytes.data(), bytes.size(), 0).ok();
  (void)durable::Close(fd);
  return read ? Decode(bytes) : LayoutInfo();
}

void LayoutInfo::Write(const std::string& path) const {
  const durable::IoResult result = durable::WriteFileReplacing(path, Encode());
  if (result.ok()) return;
  throw XError(XERR_CODE(kErrCatApp, kModLayoutFile), -1,
               FormatString("Unable to write layout file %s (%s).", path.c_str(),
                            DosErrorText(DosErrorFromErrno(result.error())).c_str()));
}

std::string GetLayoutPath() { return HomeFilePath("layout.dat"); }

// The index is the slot and the value the pane: order 3 puts the article list in slot 0, the
// article in slot 1 and the groups in slot 2. An order out of range counts as 0.
std::array<int, 3> PaneOrderSlots(int paneOrder) {
  static constexpr std::array<int, 3> kOrders[kPaneOrders] = {
      {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
  return kOrders[paneOrder >= 0 && paneOrder < kPaneOrders ? paneOrder : 0];
}

LayoutInfo ToPixelLayout(const LayoutInfo& stored, QSize mdiClient, int screenWidth) {
  LayoutInfo active = stored;
  for (int a = 0; a < kArrangements; ++a)
    for (int o = 0; o < kPaneOrders; ++o)
      for (int m = 0; m < 2; ++m) {
        std::int16_t& p = active.positions[a][o][m];
        if (p < 0) {
          const SplitterShape& shape = SplitterOf(a, m);
          const int extent = shape.orientation == 0 ? mdiClient.width() : mdiClient.height();
          // In arrangement 4 a client 1000 pixels wide gives 330 for both bars, the second being
          // measured from its own lower limit.
          p = ScaleTo(extent, shape.defaultPercent, 100);
        } else {
          // Horizontal bars are scaled by the screen width too, matching StoreActiveLayout.
          p = ScaleTo(p, screenWidth, LayoutInfo::kFileUnits);
        }
      }
  return active;
}

void StoreActiveLayout(LayoutInfo& stored, const LayoutInfo& active, bool zoomed, int screenWidth) {
  stored.arrangement = active.arrangement;
  stored.paneOrder = active.paneOrder;
  stored.zoomed = zoomed ? 1 : 0;
  // Position picks the pair by the record's own arrangement and order, so both must be copied
  // before this loop. A width below 1 counts as 1, which avoids a division by zero.
  for (int m = 0; m < 2; ++m)
    stored.Position(m) = ScaleTo(active.Position(m), LayoutInfo::kFileUnits, std::max(screenWidth, 1));
}

namespace {
std::optional<LayoutInfo>& Stored() {
  static std::optional<LayoutInfo> stored;
  return stored;
}
}  // namespace

// The reference points into the cache, so it must not be used after Reset.
LayoutInfo& DefaultLayout::Get() {
  if (!Stored()) Stored() = LayoutInfo::Read(GetLayoutPath());
  return *Stored();
}

void DefaultLayout::Save(const LayoutInfo& active, bool zoomed, int screenWidth) {
  // Changes go to a copy because Write may throw before the cache is assigned.
  LayoutInfo next = Get();
  StoreActiveLayout(next, active, zoomed, screenWidth);
  next.Write(GetLayoutPath());
  Get() = next;
}

void DefaultLayout::Reset() { Stored().reset(); }
