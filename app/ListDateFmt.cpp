#include "app/ListDateFmt.h"

#include "foundation/DateFmtSpec.h"

namespace {
struct ListDateFmt {
  DateFmtSpec spec;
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
    fmt.spec = DateFmtSpec::Parse("");
    fmt.valid = true;
  }
  return fmt.spec;
}

void InvalidateListDateFmt() { Shared().valid = false; }
