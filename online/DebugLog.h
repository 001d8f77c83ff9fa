#pragma once
// The debug log: vorel.log in the home directory, one line per event of the
// online engine, each behind the tick count.  Every writer asks IsDebugLogOn
// (through WriteLogLine) first, so a log that is off costs one test.
#include <string>

bool IsDebugLogOn();

// One line when the log is on; nothing otherwise.
void WriteLogLine(const std::string& text);

// Opens the log (appending with Debugging/AppendLog) and writes the START
// line.  Raises XError when the file cannot be made; the log stays off.
void CreateLogFile();

// Starts the log when it is off; writes STOP and closes it when it is on,
// raising XError then when any line could not be written.
void ToggleDebugLog();

// CreateLogFile when Debugging/FileLog is set.
void StartLogAtStartup();
// ToggleDebugLog when the log is on.
void StopLogAtExit();

// Where the log lies: vorel.log in the home directory.
std::string DebugLogPath();
