#pragma once
// LayoutInfo: a browser's arrangement of its three panes, and the whole
// content of layout.dat in the home directory (150 bytes, little-endian, no
// header).  In the file each splitter position is in 1/10000 of the screen
// width, -1 standing for the arrangement's default; a browser's own copy
// holds pixels.  Every arrangement and pane order keeps its own pair.
#include <QSize>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kArrangements = 6;
inline constexpr int kPaneOrders = 6;

struct LayoutInfo {
  static constexpr std::size_t kFileSize = 150;
  static constexpr std::int16_t kDefaultPosition = -1;
  static constexpr std::int16_t kFileUnits = 10000;

  std::uint16_t arrangement = 0;
  std::uint16_t paneOrder = 0;
  std::uint16_t zoomed = 0;
  std::int16_t positions[kArrangements][kPaneOrders][2];

  LayoutInfo();

  std::int16_t& Position(int splitter) { return positions[arrangement][paneOrder][splitter]; }
  std::int16_t Position(int splitter) const { return positions[arrangement][paneOrder][splitter]; }

  // The record from up to kFileSize bytes: what is missing or out of range
  // keeps its default.
  static LayoutInfo Decode(std::string_view bytes);
  std::string Encode() const;

  // From the file; a missing, short or damaged file gives the defaults.
  static LayoutInfo Read(const std::string& path);
  // Replaces the file whole; raises XError "Unable to write layout file %s
  // (%s)." and leaves the old file when it cannot.
  void Write(const std::string& path) const;
};

// The full path of layout.dat in the home directory.
std::string GetLayoutPath();

// Which pane (0 groups, 1 article list, 2 article) each layout slot holds.
std::array<int, 3> PaneOrderSlots(int paneOrder);

// A browser's copy of the stored layout with every position in pixels: a
// default position becomes the arrangement's default share of the MDI
// client's width or height, any other position × screen width / 10000.
LayoutInfo ToPixelLayout(const LayoutInfo& stored, QSize mdiClient, int screenWidth);
// Takes the active arrangement, pane order and zoom into the stored layout,
// with the two positions of that arrangement and order converted back to
// file units; the other positions stay as stored.
void StoreActiveLayout(LayoutInfo& stored, const LayoutInfo& active, bool zoomed, int screenWidth);

// The program run's stored layout: read the first time it is needed.
class DefaultLayout {
 public:
  static LayoutInfo& Get();
  // Saves a browser's layout as the default for new browsers (raises XError
  // when layout.dat cannot be written; the default in memory then stays as
  // it was).
  static void Save(const LayoutInfo& active, bool zoomed, int screenWidth);
  // Forgets what was read, so that the next Get reads the file again.
  static void Reset();
};
