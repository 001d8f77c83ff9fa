/*
 * Keeps what the import needs to know about four news readers as constant data: the INI file, the
 * keys to read from it, and the texts of the directory dialog. GetImportSource() picks a row by
 * program number and hands out a reference, so a caller has nothing to free.
 */
#include "dialogs/ImportSources.h"

#include <algorithm>

namespace {

// A row is found by its position, so the rows must stay in the order of ImportProgram. WinVN lists
// each field twice: with a MailAddress in both "winvn" and "Personal", the one in "Personal" comes
// later and wins.
const std::array<ImportSource, kImportProgramCount>& Table() {
  static const std::array<ImportSource, kImportProgramCount> table = {{
      {"netscape.ini", "Main", "News RC", nullptr, nullptr, "Use Information From Netscape",
       "&Enter the name of the directory where Netscape is stored:",
       {{kImportNewsServer, "Services", "NNTP_Server"},
        {kImportMailServer, "Services", "SMTP_Server"},
        {kImportEMail, "User", "User_Addr"},
        {kImportFullName, "User", "User_Name"}}},
      {"nx.ini", "Config", "NewsRC", "Config", "HomeDir", "Use Information From News Xpress",
       "&Enter the name of the directory where News Xpress is stored:",
       {{kImportNewsServer, "Config", "NNTPServer"},
        {kImportMailServer, "Config", "SMTPServer"},
        {kImportEMail, "Config", "Email"},
        {kImportFullName, "Config", "Fullname"}}},
      {nullptr, nullptr, nullptr, nullptr, nullptr, "Use Information From Trumpet News",
       "&Enter the name of the directory where Trumpet News is stored:",
       {}},
      {"winvn.ini", "Admin", "Newsrc", nullptr, nullptr, "Use Information From WinVN",
       "&Enter the name of the directory where WinVN is stored:",
       {{kImportNewsServer, "winvn", "NNTPHost"},
        {kImportMailServer, "winvn", "SMTPHost"},
        {kImportEMail, "winvn", "MailAddress"},
        {kImportFullName, "winvn", "UserName"},
        {kImportNewsServer, "Communications", "NNTPHost"},
        {kImportMailServer, "Communications", "SMTPHost"},
        {kImportEMail, "Personal", "MailAddress"},
        {kImportFullName, "Personal", "UserName"}}},
  }};
  return table;
}

}  // namespace

// An out-of-range number is pulled to the nearest row instead of reading past the table: -1 gives
// Netscape, 7 gives WinVN.
const ImportSource& GetImportSource(int program) {
  return Table()[static_cast<std::size_t>(std::clamp(program, 0, kImportProgramCount - 1))];
}
