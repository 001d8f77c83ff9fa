#pragma once
// The "SOCK" lines of the debug log: written only while the log is on and
// Debugging/WinsockLog is set.  They carry descriptors, lengths and
// addresses, never the bytes sent or received.
void SockLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
