#pragma once
// The names of the outbox's files in the home directory, and the settling of
// a replacement that a crash interrupted.
//
// Purging replaces outbox.idx alone, through outidx.tmp.  Compaction replaces
// both files, which no single rename can do: it writes and syncs outidx.tmp
// and outdat.tmp, then creates the marker outbox.cmp, commits the index, then
// the store, and removes the marker.  While the marker exists the temporaries
// are complete, so opening the outbox finishes the commits; without it they
// are leftovers and go.
#include <string>

inline constexpr char kOutBoxIndexName[] = "outbox.idx";
inline constexpr char kOutBoxStoreName[] = "outbox.dat";
inline constexpr char kOutBoxIndexTemp[] = "outidx.tmp";
inline constexpr char kOutBoxStoreTemp[] = "outdat.tmp";
inline constexpr char kOutBoxCompactMarker[] = "outbox.cmp";

class OutBoxFiles {
 public:
  // Settles what an interrupted purge or compaction left.
  OutBoxFiles();

  static std::string IndexPath();
  static std::string StorePath();

  // Both temporaries of a compaction are complete and synced.  Raises the
  // write failure of the marker.
  static void MarkCompactionReady();
  static void ClearCompactionMark();
  // Removes both files of an empty outbox.
  static void RemoveFiles();

 private:
  static void FinishCompaction();
};
