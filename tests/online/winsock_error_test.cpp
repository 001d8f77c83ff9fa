/*
 * Checks how system errors become Windows Sockets codes and texts, and how dotted addresses are
 * parsed. An errno or a resolver result is first mapped to a code, the code is then looked up in a
 * text table, and ThrowWinsockError() raises that text as an XError. The expected codes and texts
 * are written out, so a changed number or wording shows up here.
 */
#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>

#include "foundation/XError.h"
#include "online/InternetHost.h"
#include "online/WinsockError.h"

TEST(WinsockErrorTest, ErrnoValuesBecomeTheWindowsSocketsCodeAndText) {
  struct Case {
    int error;
    const char* text;
  } cases[] = {
      {ECONNREFUSED, "Connection refused by server (Error 10061)"},
      {ETIMEDOUT, "No response from server (timeout) (Error 10060)"},
      {ECONNRESET, "Connection reset (Error 10054)"},
      {EPIPE, "Connection reset (Error 10054)"},
      {ECONNABORTED, "Connection aborted (Error 10053)"},
      {EAGAIN, "Operation would block (Error 10035)"},
      {EINPROGRESS, "WSAEINPROGRESS (Error 10036)"},
      {EHOSTUNREACH, "WSAEHOSTUNREACH (Error 10065)"},
      {ENETUNREACH, "WSAENETUNREACH (Error 10051)"},
      {EINVAL, "Invalid parameter (Error 10022)"},
      {EMFILE, "Unable to initialize winsock driver (Error 10024)"},
      {ENOBUFS, "Not enough memory to initialize winsock driver (Error 10055)"},
  };
  for (const Case& c : cases) {
    // Goes through both steps, errno to code and code to text, so EPIPE and ECONNRESET meet in the
    // same 10054 text.
    EXPECT_EQ(GetWinsockErrorText(WinsockErrorFromErrno(c.error)), c.text) << c.error;
  }
  EXPECT_EQ(WinsockErrorFromErrno(0), 0);
}

TEST(WinsockErrorTest, LookupResultsBecomeTheHostErrors) {
  EXPECT_EQ(WinsockErrorFromLookup(0, 0), 0);
  EXPECT_EQ(WinsockErrorFromLookup(EAI_NONAME, 0), 11001);
  EXPECT_EQ(WinsockErrorFromLookup(EAI_AGAIN, 0), 11002);
  EXPECT_EQ(WinsockErrorFromLookup(EAI_FAIL, 0), 11003);
  // EAI_SYSTEM leaves the cause to errno, the second argument: ETIMEDOUT gives 10060, while an
  // errno of 0 falls back to 11003.
  EXPECT_EQ(WinsockErrorFromLookup(EAI_SYSTEM, ETIMEDOUT), 10060);
  EXPECT_EQ(WinsockErrorFromLookup(EAI_SYSTEM, 0), 11003);
}

TEST(WinsockErrorTest, TableTextsFirstMatchAndUnknownCodes) {
  EXPECT_EQ(GetWinsockErrorText(0), "Success (Error 0)");
  EXPECT_EQ(GetWinsockErrorText(11001), "Host name not found (Error 11001)");
  EXPECT_EQ(GetWinsockErrorText(11003), "Non-recoverable error looking up host (Error 11003)");
  // 11004 has two rows; the first wins.
  EXPECT_EQ(GetWinsockErrorText(11004), "Host name not found (Error 11004)");
  EXPECT_EQ(GetWinsockErrorText(10093), "WSANOTINITIALISED (Error 10093)");
  EXPECT_EQ(GetWinsockErrorText(12345), "Unknown error (Error 12345)");
  EXPECT_EQ(GetWinsockErrorText(-1), "Unknown error (Error -1)");
}

TEST(WinsockErrorTest, ThrowRaisesTheTextInTheSocketsModuleAndZeroDoesNot) {
  EXPECT_NO_THROW(ThrowWinsockError(0));
  try {
    ThrowWinsockError(10061);
    FAIL() << "no error raised";
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Connection refused by server (Error 10061)");
    EXPECT_EQ((e.Code() >> 24) & 0xff, kErrCatApp);
    // The module takes the nine bits 15 to 23, right below the category in bits 24 to 31.
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModSockets);
  }
}

TEST(ParseDottedAddressTest, AcceptsDottedAddressesBehindBlanksAndBrackets) {
  struct Case {
    const char* text;
    bool ok;
    const char* dotted;
  } cases[] = {
      {"127.0.0.1", true, "127.0.0.1"},
      {" \t[10.1.2.3]", true, "10.1.2.3"},
      {"news.example.com", false, ""},
      {"", false, ""},
      {"  [ ", false, ""},
      {"255.255.255.255", false, ""},
  };
  for (const Case& c : cases) {
    std::uint32_t address = 0;
    EXPECT_EQ(ParseDottedAddress(c.text, address), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(DottedAddress(address), c.dotted) << c.text;
    }
  }
}
