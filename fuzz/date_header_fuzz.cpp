// The date header parser over arbitrary text: it never raises, its result
// always has 32-bit seconds, a date it reads is read back the same from the
// Date header text the program writes for it, and the quick reading of the
// common forms gives exactly what the full reading gives whenever it takes a
// text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzSettings.h"
#include "foundation/ParamTable.h"
#include "msgformat/DateHeader.h"

namespace {
void Check(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  OpenFuzzSettings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses whether a date without a zone is local.
  ParamTable::SetInt(kParamTimeZoneAssumeLocal, data[0] & 1);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  AbsDate date;
  const bool parsed = ParseHeaderDate(text, date);
  AbsDate full;
  Check(date_header_internal::ParseHeaderDateFull(text, full) == parsed);
  AbsDate quick;
  if (const std::optional<bool> taken = date_header_internal::ParseHeaderDateQuick(text, quick)) {
    Check(*taken == parsed);
    Check(quick.Local() == full.Local() && quick.Zone() == full.Zone());
  }
  Check(date.Local() == full.Local() && date.Zone() == full.Zone());
  const std::int32_t seconds = MakeDateFromHeader(text).Seconds();
  if (!parsed) return 0;
  Check(date.Seconds() == seconds);
  // The header text writes the offset as +hhmm: two digits of hours.
  const std::int32_t offset = date.EffectiveOffset();
  if (offset <= -100 * 3600 || offset >= 100 * 3600) return 0;
  AbsDate again;
  Check(ParseHeaderDate(date.FormatHeader(), again));
  Check(again.Seconds() == seconds);
  return 0;
}
