#pragma once
// Bug reports go out as ordinary e-mail to an address kept in the settings
// file, apart from the numbered settings: [Support] BugReportAddress.  It is
// empty until someone sets it; the program has no address of its own to
// send reports to.
#include <string>

inline constexpr char kBugReportSection[] = "Support";
inline constexpr char kBugReportKey[] = "BugReportAddress";
inline constexpr char kBugReportSubject[] = "Bug Report (Marivel 1.0.82)";

// The address, without surrounding blanks; empty when none is set.
std::string BugReportRecipient();
void SetBugReportRecipient(const std::string& address);

// The Bug Report command: a composition window addressed to the recipient,
// or a message box saying where to set the address when there is none.
void ComposeBugReport();
