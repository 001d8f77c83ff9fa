#pragma once
// The news readers whose settings and group lists the first-run setup can
// take over, in the order of their radio buttons, with where each keeps
// what the setup asks for.
#include <array>
#include <vector>

// The setup fields an import fills, by code.
enum ImportField : int { kImportNewsServer = 0, kImportMailServer = 1, kImportEMail = 2,
                         kImportFullName = 3, kImportFieldCount = 4 };

enum ImportProgram : int { kImportNetscape = 0, kImportNewsXpress = 1, kImportTrumpet = 2,
                           kImportWinVN = 3, kImportProgramCount = 4 };

struct ImportKey {
  int field;
  const char* section;
  const char* key;
};

struct ImportSource {
  const char* iniFile;         // null: the program has no INI file of ours to read
  const char* newsrcSection;   // null: no key names the newsrc file
  const char* newsrcKey;
  const char* homeSection;     // null: no key names a home directory
  const char* homeKey;
  const char* caption;         // of the directory dialog
  const char* prompt;
  // Read in order; a later non-empty value replaces an earlier one.
  std::vector<ImportKey> keys;
};

const ImportSource& GetImportSource(int program);
