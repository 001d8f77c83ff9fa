#pragma once
// The records of a group's article index (%08lX.IDX): record 0 is the
// header, records 1 ... n the articles in display order, and the state block
// follows record n.  Every record is 32 bytes, little-endian.
#include <cstdint>
#include <string>

#include "database/store/FileArray.h"

// Flag bits (offset 22).
enum : std::uint16_t {
  kArtUnlisted = 0x0080,        // bit 7: the server no longer listed it at the last merge
  kArtLayoutMask = 0x0700,      // bits 8-10: record layout
  kArtLayoutCurrent = 0x0100,   //   1: current; 0: the older layout
  kArtBodyMask = 0x1800,        // bits 11-12: body state (current layout)
  kArtBodyShift = 11,
  kArtManyRefs = 0x2000,        // bit 13: more than one reference
  kArtBodyRestored = 0x4000,    // bit 14: body retrieved again after the attachment was saved
  kArtSavedNote = 0x8000,       // bit 15: body replaced by the saved-file note
};

// Body states.
enum : std::uint16_t {
  kBodyHeaderOnly = 0,
  kBodyStored = 1,
  kBodyUnavailable = 2,
};

// Thread bits (offset 30).
enum : std::uint16_t {
  kThreadLast = 0x0001,   // bit 0: last article of its thread
  kThreadFirst = 0x0002,  // bit 1: first article (root) of its thread
  kThreadUnreadWork = 0x0010,  // bit 4: working bit of the merge, "unread"
  kThreadDepthShift = 5,  // bits 5-8: depth 0-15
  kThreadDepthMask = 0x01E0,
};

struct ArticleRec {
  std::uint32_t head = 0;         // 0: head block of the DAT record
  std::int32_t messageIdHash = 0; // 4: older layout: the body indicator
  std::uint32_t number = 0;       // 8: article number on the server
  std::int32_t subjectHash = 0;   // 12
  std::int32_t referenceHash = 0; // 16: hash of the nearest reference, 0 without
  std::uint16_t lines = 0;        // 20
  std::uint16_t flags = 0;        // 22
  std::int32_t date = 0;          // 24: seconds since 1970-01-01 00:00 GMT
  std::uint16_t summaryLength = 0;  // 28: bytes of the summary line, CR LF included
  std::uint16_t threadBits = 0;   // 30

  bool IsCurrentLayout() const { return (flags & kArtLayoutMask) == kArtLayoutCurrent; }
  // Current layout: flag bits 11-12; older layout: the indicator at offset 4
  // (0 none, positive stored, negative unavailable).
  std::uint16_t GetBodyState() const;
  void SetBodyState(std::uint16_t state);
  // The stored body is the article itself (not only the saved-file note).
  bool HasBody() const;
  // Header only, or only the saved-file note.
  bool NeedsBody() const;
  bool IsSavedNoteOnly() const {
    return (flags & kArtSavedNote) && !(flags & kArtBodyRestored);
  }
  // Offset 16 := the nearest reference's hash (0 without), flag 13 := more
  // than one reference.
  void SetReferences(const std::string& references);

  bool IsFirstInThread() const { return threadBits & kThreadFirst; }
  bool IsLastInThread() const { return threadBits & kThreadLast; }
  std::uint16_t Depth() const { return (threadBits & kThreadDepthMask) >> kThreadDepthShift; }
};

template <>
struct RecordTraits<ArticleRec> {
  static constexpr std::uint16_t kSize = 32;
  static void Encode(const ArticleRec& rec, std::uint8_t* out);
  static void Decode(const std::uint8_t* in, ArticleRec& rec);
  // By article number, signed.
  static int Compare(const ArticleRec& a, const ArticleRec& b);
};

// Record 0 of the index.
struct IdxHeader {
  static constexpr std::int32_t kStateFollows = -1;

  std::uint32_t zero0 = 0;
  // -1: the state block follows the records; anything else marks the older
  // layout, in which this field held the group's high-water number.
  std::int32_t layout = kStateFollows;
  std::uint32_t recordCount = 1;  // the header included
  std::uint32_t zero12 = 0;
  std::uint32_t propsHead = 0;    // older layout: DAT record of the properties
  std::uint32_t setsHead = 0;     // older layout: DAT record of the sets
  std::uint32_t zero24 = 0;
  std::uint32_t zero28 = 0;

  void Encode(std::uint8_t* out) const;
  void Decode(const std::uint8_t* in);
  // The header travels through the index's record file as record 0.
  ArticleRec ToRecord() const;
  static IdxHeader FromRecord(const ArticleRec& rec);
};
