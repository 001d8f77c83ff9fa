#pragma once
// The error codes of the sockets layer are those of Windows Sockets 1.1, and
// so are their texts: everything above this layer (status lines, the log,
// the connection's last error) speaks in them.  The POSIX errno values and
// resolver results are turned into them here, in one table.
#include <string>

enum : int {
  kWsaeWouldBlock = 10035,
  kWsaeInProgress = 10036,
  kWsaeNotSock = 10038,
  kWsaeNoBufs = 10055,
  kWsaVerNotSupported = 10092,
  kWsaHostNotFound = 11001,
  kWsaTryAgain = 11002,
  kWsaNoRecovery = 11003,
  kWsaNoData = 11004,
};

// "%s (Error %d)" of the table text and the code.
std::string GetWinsockErrorText(int code);

// Raises XError (application category, sockets module) with the text of a
// nonzero code; 0 returns.
void ThrowWinsockError(int code);

// The Windows Sockets code of an errno value (0 for 0).
int WinsockErrorFromErrno(int error);

// The code of a getaddrinfo/getnameinfo result; `error` is the errno that
// goes with EAI_SYSTEM.
int WinsockErrorFromLookup(int gaiResult, int error);
