#pragma once
// OutBoxRec: one message of outbox.idx, 16 little-endian bytes:
//   0  u32 head   head block of the message's text record in outbox.dat
//   4  u8  flags  state and send bits below
//   5  u8         reserved, written 0
//   6  u32 time   seconds since 1970-01-01 GMT of the last save
//   10 6 bytes    reserved, written 0
// Records written by older versions lack kOutBoxExtended; for them only the
// state and the e-mail bit mean anything.
#include <array>
#include <cstdint>

#include "database/store/FileArray.h"

enum : std::uint16_t {
  OUTBOX_HELD = 0,
  OUTBOX_QUEUED = 1,
  OUTBOX_SENT = 2,
  OUTBOX_SENDING = 3,  // shown while a part is being sent; never stored
};

inline constexpr std::uint8_t kOutBoxStateMask = 0x03;
inline constexpr std::uint8_t kOutBoxExtended = 0x04;  // bits 5 to 7 are valid
inline constexpr std::uint8_t kOutBoxFailed = 0x08;  // the last send of a part failed
inline constexpr std::uint8_t kOutBoxEmail = 0x10;  // an e-mail, else a news article
inline constexpr std::uint8_t kOutBoxMailCopy = 0x20;  // the article also goes by mail
inline constexpr std::uint8_t kOutBoxPosted = 0x40;  // the article part has been posted
inline constexpr std::uint8_t kOutBoxMailSent = 0x80;  // the mail part has been sent

struct OutBoxRec {
  std::uint32_t head = 0;
  std::uint8_t flags = 0;
  std::uint8_t reserved1 = 0;
  std::uint32_t time = 0;
  std::array<std::uint8_t, 6> reserved2{};

  std::uint16_t State() const { return flags & kOutBoxStateMask; }
  void SetState(std::uint16_t state);
  bool Has(std::uint8_t bits) const { return (flags & bits) == bits; }
  void Set(std::uint8_t bits, bool on);
  bool IsEmail() const { return Has(kOutBoxEmail); }
  // Marks the record as written by this version: bit 2 on, reserved bytes 0.
  void MakeExtended();

  bool NeedsMailPart() const;
  bool NeedsArticlePart() const;
};

template <>
struct RecordTraits<OutBoxRec> {
  static constexpr std::uint16_t kSize = 16;
  static void Encode(const OutBoxRec& rec, std::uint8_t* out);
  static void Decode(const std::uint8_t* in, OutBoxRec& rec);
  // By head block.
  static int Compare(const OutBoxRec& a, const OutBoxRec& b);
};
