/*
 * Translates article index entries and the index header to and from their 32-byte little-endian
 * form, and hides from callers that two record layouts keep the body state in different places.
 * The state getter and setter branch on the layout bits in flags, so those bits must be right
 * before either is called. Record 0 passes through the same codec as the articles.
 */
#include "database/articles/ArticleRec.h"

#include <vector>

#include "database/articles/ArticleHashes.h"
#include "database/store/LittleEndian.h"

std::uint16_t ArticleRec::GetBodyState() const {
  if (IsCurrentLayout()) return static_cast<std::uint16_t>((flags & kArtBodyMask) >> kArtBodyShift);
  if (messageIdHash > 0) return kBodyStored;
  return messageIdHash < 0 ? kBodyUnavailable : kBodyHeaderOnly;
}

void ArticleRec::SetBodyState(std::uint16_t state) {
  if (IsCurrentLayout()) {
    // Clearing the field first lets the new state replace the old one and spares the other flags:
    // state 2 on flags 0x0900 gives 0x0100 | 0x1000 = 0x1100.
    flags = static_cast<std::uint16_t>((flags & ~kArtBodyMask) | ((state << kArtBodyShift) & kArtBodyMask));
    return;
  }
  // Only the sign counts in the older layout, so the previous value is lost; a state other than
  // stored or unavailable becomes 0, header only.
  messageIdHash = state == kBodyStored ? 1 : state == kBodyUnavailable ? -1 : 0;
}

bool ArticleRec::HasBody() const { return GetBodyState() == kBodyStored && !IsSavedNoteOnly(); }

// Not the opposite of HasBody: for an unavailable body both return false.
bool ArticleRec::NeedsBody() const {
  const std::uint16_t state = GetBodyState();
  return state == kBodyHeaderOnly || (state == kBodyStored && IsSavedNoteOnly());
}

void ArticleRec::SetReferences(const std::string& references) {
  std::vector<std::int32_t> hashes;
  const std::size_t ids = ParseReferences(references, nullptr, &hashes);
  referenceHash = ids > 0 ? hashes.front() : 0;
  flags = static_cast<std::uint16_t>(ids > 1 ? flags | kArtManyRefs : flags & ~kArtManyRefs);
}

void RecordTraits<ArticleRec>::Encode(const ArticleRec& rec, std::uint8_t* out) {
  PutLE32(out + 0, rec.head);
  PutLE32s(out + 4, rec.messageIdHash);
  PutLE32(out + 8, rec.number);
  PutLE32s(out + 12, rec.subjectHash);
  PutLE32s(out + 16, rec.referenceHash);
  PutLE16(out + 20, rec.lines);
  PutLE16(out + 22, rec.flags);
  PutLE32s(out + 24, rec.date);
  PutLE16(out + 28, rec.summaryLength);
  PutLE16(out + 30, rec.threadBits);
}

void RecordTraits<ArticleRec>::Decode(const std::uint8_t* in, ArticleRec& rec) {
  rec.head = GetLE32(in + 0);
  rec.messageIdHash = GetLE32s(in + 4);
  rec.number = GetLE32(in + 8);
  rec.subjectHash = GetLE32s(in + 12);
  rec.referenceHash = GetLE32s(in + 16);
  rec.lines = GetLE16(in + 20);
  rec.flags = GetLE16(in + 22);
  rec.date = GetLE32s(in + 24);
  rec.summaryLength = GetLE16(in + 28);
  rec.threadBits = GetLE16(in + 30);
}

int RecordTraits<ArticleRec>::Compare(const ArticleRec& a, const ArticleRec& b) {
  // As signed values 0xFFFFFFFF sorts before 0; comparing rather than subtracting cannot overflow.
  const auto x = static_cast<std::int32_t>(a.number), y = static_cast<std::int32_t>(b.number);
  return x < y ? -1 : x > y ? 1 : 0;
}

void IdxHeader::Encode(std::uint8_t* out) const {
  PutLE32(out + 0, zero0);
  PutLE32s(out + 4, layout);
  PutLE32(out + 8, recordCount);
  PutLE32(out + 12, zero12);
  PutLE32(out + 16, propsHead);
  PutLE32(out + 20, setsHead);
  PutLE32(out + 24, zero24);
  PutLE32(out + 28, zero28);
}

void IdxHeader::Decode(const std::uint8_t* in) {
  zero0 = GetLE32(in + 0);
  layout = GetLE32s(in + 4);
  recordCount = GetLE32(in + 8);
  zero12 = GetLE32(in + 12);
  propsHead = GetLE32(in + 16);
  setsHead = GetLE32(in + 20);
  zero24 = GetLE32(in + 24);
  zero28 = GetLE32(in + 28);
}

// Both codecs cover all 32 bytes, so the round trip loses nothing, though values land in unrelated
// fields: layout in messageIdHash, recordCount in number, setsHead split across lines and flags.
ArticleRec IdxHeader::ToRecord() const {
  std::uint8_t bytes[32];
  Encode(bytes);
  ArticleRec rec;
  RecordTraits<ArticleRec>::Decode(bytes, rec);
  return rec;
}

IdxHeader IdxHeader::FromRecord(const ArticleRec& rec) {
  std::uint8_t bytes[32];
  RecordTraits<ArticleRec>::Encode(rec, bytes);
  IdxHeader header;
  header.Decode(bytes);
  return header;
}
