/*
 * Turns failures of POSIX socket calls and name lookups into Windows Sockets numbers, and those
 * numbers into text or an exception. A caller holding an errno goes through WinsockErrorFromErrno,
 * one holding a getaddrinfo result through WinsockErrorFromLookup; the code that comes out suits
 * GetWinsockErrorText and ThrowWinsockError. The mappings sit in two constant tables searched from
 * the top, so no state is kept between calls. A zero errno or lookup result comes out as zero, and
 * ThrowWinsockError does nothing with it.
 */
#include "online/WinsockError.h"

#include <netdb.h>

#include <cerrno>
#include <cstddef>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {

struct ErrorRow {
  int code;
  const char* text;
};

// Compared in order, the first match wins (11004 twice: the second row is
// never chosen).
constexpr ErrorRow kErrorRows[] = {
    {0, "Success"},
    {10004, "WSAEINTR"},
    {10009, "WSAEBADF"},
    {10013, "WSAEACCES"},
    {10014, "WSAEFAULT"},
    {10022, "Invalid parameter"},
    {10024, "Unable to initialize winsock driver"},
    {10035, "Operation would block"},
    {10036, "WSAEINPROGRESS"},
    {10037, "WSAEALREADY"},
    {10038, "WSAENOTSOCK"},
    {10039, "WSAEDESTADDRREQ"},
    {10040, "WSAEMSGSIZE"},
    {10041, "WSAEPROTOTYPE"},
    {10042, "WSAENOPROTOOPT"},
    {10043, "WSAEPROTONOSUPPORT"},
    {10044, "WSAESOCKTNOSUPPORT"},
    {10045, "WSAEOPNOTSUPP"},
    {10046, "WSAEPFNOSUPPORT"},
    {10047, "WSAEAFNOSUPPORT"},
    {10048, "WSAEADDRINUSE"},
    {10049, "WSAEADDRNOTAVAIL"},
    {10050, "WSAENETDOWN"},
    {10051, "WSAENETUNREACH"},
    {10052, "WSAENETRESET"},
    {10053, "Connection aborted"},
    {10054, "Connection reset"},
    {10055, "Not enough memory to initialize winsock driver"},
    {10056, "WSAEISCONN"},
    {10057, "WSAENOTCONN"},
    {10058, "WSAESHUTDOWN"},
    {10059, "WSAETOOMANYREFS"},
    {10060, "No response from server (timeout)"},
    {10061, "Connection refused by server"},
    {10062, "WSAELOOP"},
    {10063, "WSAENAMETOOLONG"},
    {10064, "WSAEHOSTDOWN"},
    {10065, "WSAEHOSTUNREACH"},
    {10066, "WSAENOTEMPTY"},
    {10067, "WSAEPROCLIM"},
    {10068, "WSAEUSERS"},
    {10069, "WSAEDQUOT"},
    {10070, "WSAESTALE"},
    {10071, "WSAEREMOTE"},
    {10091, "Winsock driver not ready"},
    {10092, "Requested winsock version not supported"},
    {10093, "WSANOTINITIALISED"},
    {11001, "Host name not found"},
    {11002, "Host name not found"},
    {11003, "Non-recoverable error looking up host"},
    {11004, "Host name not found"},
    {11004, "No address"},
};
constexpr const char* kUnknownError = "Unknown error";

struct ErrnoRow {
  int error;
  int code;
};

// Several errno values may share one code: EMFILE and ENFILE both give 10024, ECONNRESET and EPIPE
// both give 10054. Where the platform gives EAGAIN and EWOULDBLOCK the same value, as Linux does,
// the second row merely repeats the first; as labels of a switch the two would clash and not
// compile.
constexpr ErrnoRow kErrnoRows[] = {
    {EINTR, 10004},         {EBADF, 10009},           {EACCES, 10013},
    {EPERM, 10013},         {EFAULT, 10014},          {EINVAL, 10022},
    {EMFILE, 10024},        {ENFILE, 10024},          {EAGAIN, 10035},
    {EWOULDBLOCK, 10035},   {EINPROGRESS, 10036},     {EALREADY, 10037},
    {ENOTSOCK, 10038},      {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},    {ENOPROTOOPT, 10042},     {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},    {EPFNOSUPPORT, 10046},
    {EAFNOSUPPORT, 10047},  {EADDRINUSE, 10048},      {EADDRNOTAVAIL, 10049},
    {ENETDOWN, 10050},      {ENETUNREACH, 10051},     {ENETRESET, 10052},
    {ECONNABORTED, 10053},  {ECONNRESET, 10054},      {EPIPE, 10054},
    {ENOBUFS, 10055},       {ENOMEM, 10055},          {EISCONN, 10056},
    {ENOTCONN, 10057},      {ESHUTDOWN, 10058},       {ETOOMANYREFS, 10059},
    {ETIMEDOUT, 10060},     {ECONNREFUSED, 10061},    {ELOOP, 10062},
    {ENAMETOOLONG, 10063},  {EHOSTDOWN, 10064},       {EHOSTUNREACH, 10065},
    {ENOTEMPTY, 10066},     {EUSERS, 10068},          {EDQUOT, 10069},
    {ESTALE, 10070},        {EREMOTE, 10071},
};

}  // namespace

// A code without a row keeps the default text, and the number is shown either way: 10061 gives
// "Connection refused by server (Error 10061)", 5 gives "Unknown error (Error 5)".
std::string GetWinsockErrorText(int code) {
  const char* text = kUnknownError;
  for (const ErrorRow& row : kErrorRows) {
    if (row.code == code) {
      text = row.text;
      break;
    }
  }
  return FormatString("%s (Error %d)", text, code);
}

void ThrowWinsockError(int code) {
  if (code == 0) return;
  throw XError(XERR_CODE(kErrCatApp, kModSockets), -1, GetWinsockErrorText(code));
}

int WinsockErrorFromErrno(int error) {
  if (error == 0) return 0;
  for (const ErrnoRow& row : kErrnoRows) {
    if (row.error == error) return row.code;
  }
  // Windows Sockets numbers the BSD errors from 10000 on; an errno without a
  // row keeps that form and so reads "Unknown error" with a telling number.
  return 10000 + error;
}

int WinsockErrorFromLookup(int gaiResult, int error) {
  switch (gaiResult) {
    case 0: return 0;
    case EAI_NONAME: return kWsaHostNotFound;
    // The table gives 11001 and 11002 the same text, so only the number in the message tells a
    // temporary lookup failure from an unknown name.
    case EAI_AGAIN: return kWsaTryAgain;
#ifdef EAI_NODATA
    case EAI_NODATA: return kWsaNoData;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return kWsaNoData;
#endif
    case EAI_MEMORY: return kWsaeNoBufs;
    case EAI_SYSTEM: {
      int code = WinsockErrorFromErrno(error);
      // EAI_SYSTEM already means that the lookup failed, so an errno of 0 must not come out as
      // success; it becomes 11003. With ECONNREFUSED the result is 10061.
      return code != 0 ? code : kWsaNoRecovery;
    }
    default: return kWsaNoRecovery;
  }
}
