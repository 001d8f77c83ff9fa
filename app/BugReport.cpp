#include "app/BugReport.h"

#include "app/AppServices.h"
#include "foundation/IniAccess.h"
#include "foundation/MessageBox.h"
#include "platform/MessageBoxHost.h"

namespace {
std::string Trimmed(const std::string& text) {
  const char* blanks = " \t";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
}  // namespace

std::string BugReportRecipient() { return Trimmed(IniReadString(kBugReportSection, kBugReportKey, "")); }

void SetBugReportRecipient(const std::string& address) {
  IniWriteString(kBugReportSection, kBugReportKey, Trimmed(address).c_str());
}

void ComposeBugReport() {
  std::string recipient = BugReportRecipient();
  if (recipient.empty()) {
    MessageBoxText(MB_OK | MB_ICONINFORMATION, 0, kAppCaption,
                   std::string("No address is set for bug reports.  Enter one as ") + kBugReportKey + " in the [" +
                       kBugReportSection + "] section of " + IniStatics::Instance().path + ".");
    return;
  }
  ComposePresetEmail(recipient, kBugReportSubject);
}
