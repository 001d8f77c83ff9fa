/*
 * Keeps a message's state and send bits in one flag byte, derives from them which parts must still
 * go out, and converts records to and from their stored bytes.
 */
#include "messages/OutBoxRec.h"

#include <algorithm>

#include "database/store/LittleEndian.h"

void OutBoxRec::SetState(std::uint16_t state) {
  flags = static_cast<std::uint8_t>((flags & ~kOutBoxStateMask) | (state & kOutBoxStateMask));
}

void OutBoxRec::Set(std::uint8_t bits, bool on) {
  flags = static_cast<std::uint8_t>(on ? flags | bits : flags & ~bits);
}

void OutBoxRec::MakeExtended() {
  flags |= kOutBoxExtended;
  reserved1 = 0;
  reserved2.fill(0);
}

// An e-mail qualifies even when marked sent. An article needs the extended and copy bits: flags
// 0x24 give true, 0xA4 false.
bool OutBoxRec::NeedsMailPart() const {
  return Has(kOutBoxEmail) ||
         (Has(kOutBoxExtended | kOutBoxMailCopy) && !Has(kOutBoxMailSent));
}

// Has wants both bits together, so 0x44 counts as posted but 0x40 alone does not.
bool OutBoxRec::NeedsArticlePart() const {
  return !Has(kOutBoxEmail) && !Has(kOutBoxExtended | kOutBoxPosted);
}

void RecordTraits<OutBoxRec>::Encode(const OutBoxRec& rec, std::uint8_t* out) {
  PutLE32(out, rec.head);
  out[4] = rec.flags;
  out[5] = rec.reserved1;
  PutLE32(out + 6, rec.time);
  std::copy(rec.reserved2.begin(), rec.reserved2.end(), out + 10);
}

void RecordTraits<OutBoxRec>::Decode(const std::uint8_t* in, OutBoxRec& rec) {
  rec.head = GetLE32(in);
  rec.flags = in[4];
  rec.reserved1 = in[5];
  rec.time = GetLE32(in + 6);
  std::copy(in + 10, in + 16, rec.reserved2.begin());
}

int RecordTraits<OutBoxRec>::Compare(const OutBoxRec& a, const OutBoxRec& b) {
  return a.head < b.head ? -1 : a.head > b.head ? 1 : 0;
}
