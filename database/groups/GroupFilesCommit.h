#pragma once
// Puts a new GROUPS.DAT and a new GROUPS.IDX in place as one change.  Each
// file alone is replaced atomically (FileTransBase::Commit), but a crash
// between the two would leave names and records that do not belong
// together.  So both old files are first kept as backups (GRPDAT.BAK,
// GRPIDX.BAK), then a journal file GROUPS.JNL is made, then the two files
// are renamed into place, and only then is the journal removed.  When the
// group database is opened and finds the journal, the change was cut short:
// both files are restored from their backups, which is the state before it.
#include <string>

#include "database/store/FileTransaction.h"

inline constexpr char kGroupNameTempName[] = "GRPDAT.TMP";
inline constexpr char kGroupIndexTempName[] = "GRPIDX.TMP";
inline constexpr char kGroupNameBackupName[] = "GRPDAT.BAK";
inline constexpr char kGroupIndexBackupName[] = "GRPIDX.BAK";
inline constexpr char kGroupJournalName[] = "GROUPS.JNL";

class GroupFilesCommit {
 public:
  enum class Order { NamesFirst, IndexFirst };

  // Both transactions hold their new files, written and closed; the two
  // database files are closed by the caller.  A failure raises XError after
  // the old state has been put back.
  static void Commit(FileTransBase& names, FileTransBase& index, Order order);

  // Run before the files are opened.  True when an interrupted change was
  // found and both files were restored; raises XError when they could not
  // be (the journal stays, so the next opening tries again).
  static bool RecoverInterrupted();

};
