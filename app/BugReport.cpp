/*
 * Keeps the bug report address in the settings file and opens a message addressed to it.
 */
#include "app/BugReport.h"

#include "app/AppServices.h"
#include "foundation/IniAccess.h"
#include "foundation/MessageBox.h"
#include "foundation/TextHelpers.h"
#include "platform/MessageBoxHost.h"

// Trimmed on reading too, since the file can be edited by hand; an entry of blanks counts as
// unset.
std::string BugReportRecipient() { return TrimString(IniReadString(kBugReportSection, kBugReportKey, "")); }

void SetBugReportRecipient(const std::string& address) {
  IniWriteString(kBugReportSection, kBugReportKey, TrimString(address).c_str());
}

void ComposeBugReport() {
  std::string recipient = BugReportRecipient();
  if (recipient.empty()) {
    // Names the key, section and file, so the user can act on it.
    MessageBoxText(MB_OK | MB_ICONINFORMATION, 0, kAppCaption,
                   std::string("No address is set for bug reports.  Enter one as ") + kBugReportKey + " in the [" +
                       kBugReportSection + "] section of " + IniStatics::Instance().path + ".");
    return;
  }
  ComposePresetEmail(recipient, kBugReportSubject);
}
