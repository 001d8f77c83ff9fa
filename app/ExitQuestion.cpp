/*
 * Reads the exit settings and asks only when there is something to do and confirmation is on.
 */
#include "app/ExitQuestion.h"

#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"

int AskPurgeCompactOnExit(bool& purge, bool& compact) {
  // Both flags are set before any return, so the caller may read them whatever the answer.
  purge = ParamTable::GetInt(kParamPurgingPurgeOnExit) != 0;
  compact = ParamTable::GetInt(kParamPurgingCompressOnExit) != 0;
  if (!purge && !compact) return IDNO;
  if (ParamTable::GetInt(kParamPurgingConfirmPurgeOnExit) == 0) return IDYES;
  const char* text = purge && compact ? "Purge all groups and compact all databases now?"
                     : purge          ? "Purge all groups now?"
                                      : "Compact all databases now?";
  return MessageBoxText(MB_YESNOCANCEL | MB_ICONQUESTION, 0, kAppCaption, text);
}
