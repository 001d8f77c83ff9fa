#pragma once
// Taking the servers, the e-mail address and the full name (and, when asked,
// the list of newsgroups) from another news reader's files.  An import only
// fills the setup dialog's edits; the user still confirms them.
#include <string>

class QWidget;

// What an import fills and asks through: the setup dialog.
class ImportTarget {
 public:
  virtual ~ImportTarget() = default;
  // The window the import's dialogs and progress window belong to.
  virtual QWidget* ImportParent() = 0;
  // Whether the program's list of newsgroups is to be copied too.
  virtual bool CopyGroupList() const = 0;
  // Puts the value into the edit of the field code (ImportSources.h).
  virtual void SetImportField(int field, const std::string& value) = 0;
};

enum ImportResult : int { kImportAllFound = 0, kImportFileMissing = 1, kImportCancelled = 2,
                          kImportSomeMissing = 3 };

// Runs the import of the program (ImportSources.h); with kImportFileMissing
// `missing` names the file that was not found.
int ImportFromProgram(int program, ImportTarget& target, std::string& missing);

// The import of one program's INI file (a path as WIN.INI or the user gave
// it): when it is not there, the same name in the Windows directory.
int ImportProgramSettings(int program, const std::string& iniPath, ImportTarget& target,
                          std::string& missing);
// news.prm and, when asked, the group files of Trumpet News in the directory.
int ImportTrumpetSettings(const std::string& dir, ImportTarget& target, std::string& missing);
