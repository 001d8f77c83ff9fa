/*
 * Keeps one parsed date format for all callers and parses it again on the first request after an
 * invalidation, into the same object that earlier references name.
 */
#include "app/ListDateFmt.h"

#include "foundation/DateFmtSpec.h"

namespace {
struct ListDateFmt {
  DateFmtSpec parsed;
  bool valid = false;
};

ListDateFmt& Shared() {
  static ListDateFmt fmt;
  return fmt;
}
}  // namespace

const DateFmtSpec& GetListDateFmt() {
  ListDateFmt& fmt = Shared();
  if (!fmt.valid) {
    fmt.parsed = DateFmtSpec::Parse("");
    fmt.valid = true;
  }
  return fmt.parsed;
}

void InvalidateListDateFmt() { Shared().valid = false; }
