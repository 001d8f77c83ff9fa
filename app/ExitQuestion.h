#pragma once
// The question of the closing step: whether to purge all groups and compact
// all databases before the program ends.

// purge and compact come from Purging/PurgeOnExit and
// Purging/CompressOnExit.  Answers IDNO when neither is set, IDYES without
// a question when Purging/ConfirmPurgeOnExit is off, else the user's IDYES,
// IDNO or IDCANCEL (Cancel keeps the program open).
int AskPurgeCompactOnExit(bool& purge, bool& compact);
