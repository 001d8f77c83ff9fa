#include "msgformat/MsgFields.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <stdexcept>

#include "foundation/AnsiCase.h"
#include "foundation/TextHelpers.h"

// The storage of one header set: one value per table row and a bit for each
// present one.  The values live in place and keep their capacity when a
// field is removed or the set cleared, so that storing a field costs at most
// the allocation of its text, and nothing once a set that is read again and
// again has grown to its messages.
class MsgFieldsX {
 public:
  static_assert(kMsgFieldCount <= 64, "one bit per row");
  bool IsPresent(std::uint16_t i) const { return (present >> i) & 1U; }

  std::array<std::string, kMsgFieldCount> values;
  std::uint64_t present = 0;
};

namespace {

std::uint16_t CheckRow(std::uint16_t i) {
  if (i >= kMsgFieldCount) throw std::out_of_range("header field row out of range");
  return i;
}

bool IsLineBreaking(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// The rows 0 to 38 by the length of their names, in row order within a
// length, so that a lookup compares only names of its own length.
struct NameIndex {
  static constexpr std::size_t kLongest = [] {
    std::size_t longest = 0;
    for (std::size_t i = 0; i < kMsgRealFieldCount; ++i) longest = std::max(longest, MsgFieldTable[i].name.size());
    return longest;
  }();
  // The rows of length n are rows[first[n]] up to rows[first[n + 1]].
  std::array<std::uint8_t, kLongest + 2> first{};
  std::array<std::uint8_t, kMsgRealFieldCount> rows{};
  // The first letter of each row's name in lower case (the names are ASCII,
  // and for ASCII AnsiLower is this).
  std::array<unsigned char, kMsgRealFieldCount> initials{};

  constexpr NameIndex() {
    std::size_t next = 0;
    for (std::size_t n = 0; n <= kLongest; ++n) {
      first[n] = static_cast<std::uint8_t>(next);
      for (std::size_t i = 0; i < kMsgRealFieldCount; ++i)
        if (MsgFieldTable[i].name.size() == n) rows[next++] = static_cast<std::uint8_t>(i);
    }
    first[kLongest + 1] = static_cast<std::uint8_t>(next);
    for (std::size_t i = 0; i < kMsgRealFieldCount; ++i) {
      const unsigned char c = static_cast<unsigned char>(MsgFieldTable[i].name.front());
      if (c >= 0x80) throw "header names are ASCII";
      initials[i] = c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    }
  }
};

constexpr NameIndex kNameIndex;

}  // namespace

std::string MsgFields::FieldName(std::uint16_t i) { return std::string(MsgFieldTable[CheckRow(i)].name); }

std::uint16_t MsgFields::FieldIndex(std::string_view name) {
  if (name.empty() || name.size() > NameIndex::kLongest) return kFieldUnknown;
  const unsigned char initial = AnsiLower(static_cast<unsigned char>(name.front()));
  for (std::size_t k = kNameIndex.first[name.size()]; k < kNameIndex.first[name.size() + 1]; ++k) {
    const std::uint8_t row = kNameIndex.rows[k];
    if (kNameIndex.initials[row] != initial) continue;
    // Most names come as the table writes them.
    if (name == MsgFieldTable[row].name || CompareAnsiNoCase(name, MsgFieldTable[row].name) == 0) return row;
  }
  return kFieldUnknown;
}

bool MsgFields::AppliesTo(std::uint16_t i, std::uint16_t mask) {
  return (MsgFieldTable[CheckRow(i)].flags & mask) != 0;
}

std::uint16_t MsgFields::IsRequired(std::uint16_t i) { return MsgFieldTable[CheckRow(i)].required; }

void MsgFields::WriteField(std::ostream& out, std::uint16_t i, std::string_view value) {
  out << MsgFieldTable[CheckRow(i)].name << ": " << OneLineValue(value) << "\r\n";
}

std::string MsgFields::OneLineValue(std::string_view value) {
  // A CR or LF would end the line early and let the rest of the value be read
  // as a header line of its own (or end the header); a NUL ends the stored
  // text for the scanner.  A run of them becomes one blank, as an unfolded
  // line break would read.
  std::string out;
  out.reserve(value.size());
  std::size_t k = 0;
  while (k < value.size()) {
    std::size_t run = k;
    while (run < value.size() && !IsLineBreaking(value[run])) ++run;
    out.append(value.data() + k, run - k);
    if (run == value.size()) break;
    out.push_back(' ');
    while (run < value.size() && IsLineBreaking(value[run])) ++run;
    k = run;
  }
  return out;
}

MsgFields::MsgFields() : x_(std::make_unique<MsgFieldsX>()) {}

MsgFields::MsgFields(const MsgFields& other) : MsgFields() { *this = other; }

MsgFields& MsgFields::operator=(const MsgFields& other) {
  if (this == &other) return *this;
  for (std::uint16_t i = 0; i < kMsgFieldCount; ++i) {
    if (other.x_->IsPresent(i)) x_->values[i] = other.x_->values[i];
    else x_->values[i].clear();
  }
  x_->present = other.x_->present;
  return *this;
}

MsgFields::~MsgFields() = default;

void MsgFields::Set(std::uint16_t i, std::string_view value) {
  x_->values[CheckRow(i)].assign(value);
  x_->present |= std::uint64_t{1} << i;
}

void MsgFields::Remove(std::uint16_t i) {
  x_->values[CheckRow(i)].clear();
  x_->present &= ~(std::uint64_t{1} << i);
}

void MsgFields::Clear() {
  for (std::string& value : x_->values) value.clear();
  x_->present = 0;
}

bool MsgFields::Get(std::uint16_t i, std::string& out) const {
  const std::string* v = Find(i);
  if (!v) return false;
  out = *v;
  return true;
}

const std::string* MsgFields::Find(std::uint16_t i) const {
  return x_->IsPresent(CheckRow(i)) ? &x_->values[i] : nullptr;
}

bool MsgFields::Has(std::uint16_t i) const { return Find(i) != nullptr; }

bool MsgFields::IsBlank(std::uint16_t i) const {
  const std::string* v = Find(i);
  return !v || TrimString(*v).empty();
}

void MsgFields::WriteAll(std::ostream& out) const {
  for (std::uint16_t i = 0; i < kMsgFieldCount; ++i)
    if (const std::string* v = Find(i)) WriteField(out, i, *v);
}

void MsgFields::StripForMode(std::uint16_t mode) {
  for (std::uint16_t i = 0; i < kMsgFieldCount; ++i)
    if (!AppliesTo(i, mode) || (!IsRequired(i) && IsBlank(i))) Remove(i);
}
