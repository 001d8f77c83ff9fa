#pragma once
// MsgFields: the header set of one message, at most one value per row of the
// header table (MsgFieldTable.h).  Header lines are always written in table
// order, whatever order the fields were read or set in.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "msgformat/MsgFieldTable.h"

class MsgFieldsX;

class MsgFields {
 public:
  // The table.  `i` is a row, 0 to 41; any other row throws std::out_of_range.
  static std::string FieldName(std::uint16_t i);
  // The row named `name`, compared whole and without regard to case; only
  // rows 0 to 38 take part, so any other name gives kFieldUnknown.
  static std::uint16_t FieldIndex(std::string_view name);
  // True when row `i` shares a flag bit with `mask` (kFieldMail, kFieldNews,
  // kFieldInternal).
  static bool AppliesTo(std::uint16_t i, std::uint16_t mask);
  static std::uint16_t IsRequired(std::uint16_t i);
  // One header line: name, ": ", the value, CR LF; not folded.  A header line
  // must stay one line, so each run of CR, LF and NUL inside the value goes
  // out as one blank: the value can never start a header line of its own.
  static void WriteField(std::ostream& out, std::uint16_t i, std::string_view value);
  // The value as one header line: each run of CR, LF and NUL becomes one
  // blank, as WriteField writes it.  For values that come from outside (a
  // stored article, an edit) before they are shown or kept.
  static std::string OneLineValue(std::string_view value);

  MsgFields();  // every field absent
  MsgFields(const MsgFields& other);
  MsgFields& operator=(const MsgFields& other);
  ~MsgFields();

  // Stores a copy; the field is present afterwards even when `value` is empty.
  void Set(std::uint16_t i, std::string_view value);
  void Remove(std::uint16_t i);
  // Every field absent, as a new set.  The storage of the values is kept, so
  // a set that reads message after message allocates only for values longer
  // than any it held before.
  void Clear();
  // Copies a present field into `out`; an absent one leaves `out` untouched
  // and gives false.
  bool Get(std::uint16_t i, std::string& out) const;
  // The stored value, or null when the field is absent.
  const std::string* Find(std::uint16_t i) const;
  bool Has(std::uint16_t i) const;
  // Absent, or empty after TrimString.
  bool IsBlank(std::uint16_t i) const;

  // Every present field with WriteField, in ascending row order.
  void WriteAll(std::ostream& out) const;
  // Prepares the set for sending in `mode` (kFieldMail or kFieldNews): drops
  // every field of another kind (all internal ones among them) and every
  // blank field that is not required.
  void StripForMode(std::uint16_t mode);

 private:
  std::unique_ptr<MsgFieldsX> x_;
};
