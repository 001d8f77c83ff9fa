/*
 * Writes a printf-style message to the debug log, testing both switches first so that a disabled
 * log costs no formatting.
 */
#include "online/SockLog.h"

#include <cstdarg>

#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "online/DebugLog.h"

void SockLog(const char* format, ...) {
  if (!IsDebugLogOn() || ParamTable::GetInt(kParamDebuggingWinsockLog) == 0) return;
  va_list args;
  va_start(args, format);
  std::string text = VFormatString(format, args);
  va_end(args);
  WriteLogLine(text);
}
