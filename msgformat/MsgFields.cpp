#include "msgformat/MsgFields.h"

#include <array>
#include <ostream>
#include <stdexcept>

#include "foundation/AnsiCase.h"
#include "foundation/TextHelpers.h"

// The storage of one header set: one owned value per table row, null when
// the field is absent.
class MsgFieldsX {
 public:
  std::array<std::unique_ptr<std::string>, kMsgFieldCount> values;
};

namespace {

std::uint16_t CheckRow(std::uint16_t i) {
  if (i >= kMsgFieldCount) throw std::out_of_range("header field row out of range");
  return i;
}

bool IsLineBreaking(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

std::string MsgFields::FieldName(std::uint16_t i) { return std::string(MsgFieldTable[CheckRow(i)].name); }

std::uint16_t MsgFields::FieldIndex(std::string_view name) {
  for (std::uint16_t i = 0; i < kMsgRealFieldCount; ++i)
    if (name.size() == MsgFieldTable[i].name.size() && CompareAnsiNoCase(name, MsgFieldTable[i].name) == 0)
      return i;
  return kFieldUnknown;
}

bool MsgFields::AppliesTo(std::uint16_t i, std::uint16_t mask) {
  return (MsgFieldTable[CheckRow(i)].flags & mask) != 0;
}

std::uint16_t MsgFields::IsRequired(std::uint16_t i) { return MsgFieldTable[CheckRow(i)].required; }

void MsgFields::WriteField(std::ostream& out, std::uint16_t i, std::string_view value) {
  out << MsgFieldTable[CheckRow(i)].name << ": ";
  // A CR or LF would end the line early and let the rest of the value be read
  // as a header line of its own (or end the header); a NUL ends the stored
  // text for the scanner.  A run of them becomes one blank, as an unfolded
  // line break would read.
  std::size_t k = 0;
  while (k < value.size()) {
    std::size_t run = k;
    while (run < value.size() && !IsLineBreaking(value[run])) ++run;
    out.write(value.data() + k, static_cast<std::streamsize>(run - k));
    if (run == value.size()) break;
    out.put(' ');
    while (run < value.size() && IsLineBreaking(value[run])) ++run;
    k = run;
  }
  out << "\r\n";
}

MsgFields::MsgFields() : x_(std::make_unique<MsgFieldsX>()) {}

MsgFields::MsgFields(const MsgFields& other) : MsgFields() { *this = other; }

MsgFields& MsgFields::operator=(const MsgFields& other) {
  if (this == &other) return *this;
  for (std::uint16_t i = 0; i < kMsgFieldCount; ++i) {
    const std::string* v = other.Find(i);
    x_->values[i] = v ? std::make_unique<std::string>(*v) : nullptr;
  }
  return *this;
}

MsgFields::~MsgFields() = default;

void MsgFields::Set(std::uint16_t i, std::string_view value) {
  x_->values[CheckRow(i)] = std::make_unique<std::string>(value);
}

void MsgFields::Remove(std::uint16_t i) { x_->values[CheckRow(i)].reset(); }

bool MsgFields::Get(std::uint16_t i, std::string& out) const {
  const std::string* v = Find(i);
  if (!v) return false;
  out = *v;
  return true;
}

const std::string* MsgFields::Find(std::uint16_t i) const { return x_->values[CheckRow(i)].get(); }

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
