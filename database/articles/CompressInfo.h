#pragma once
// Compaction of a group's article store: every live record of the DAT is
// copied into a new file, and the index is rewritten with the new head
// blocks.  The two files are replaced one after the other; a crash between
// the two renames is finished at the next open by RecoverArticleFiles.
//
// Commit protocol (names in the home directory):
//   1. an empty marker %08lX.CPY is created, synced, before the copy starts;
//   2. the copy goes to %08lX.TDA, which is forced to the disk;
//   3. the marker is replaced by the fingerprints of the old and the new
//      index records;
//   4. the new index is written to the TID and renamed over the IDX;
//   5. the TDA is renamed over the DAT;
//   6. the marker goes.
// The marker has a name of its own: every index commit renames its TID, so
// a TID says nothing about a copy.  At the next open a TDA beside a marker
// is undone when the marker is empty or the index on the disk is still the
// old one, and finished otherwise.  Databases of older versions marked a copy with an
// empty TID instead: a TDA beside a TID is undone, a TDA alone finished.
#include <cstdint>
#include <string>
#include <vector>

#include "database/articles/ArticleRec.h"

class ArticleFile;
class ProgressMeter;

// Copies the live records; a cancelled copy leaves the group untouched.
// Returns whether the files were replaced.  Raises the write failure when a
// step cannot be done; the group then holds its old or its new files.
bool CompactArticles(ArticleFile& file, ProgressMeter* progress);

// Puts a group's files into the state of its last completed commit; called
// before its database is opened.  Leftover temporaries are removed.  Raises
// the write failure when the files cannot be put right: opening the old
// store under the new index would lose the articles.
void RecoverArticleFiles(std::uint32_t groupId);

// One line of the marker: the fingerprint of an index whose records 1 ... n
// are these.
std::string CompactionFingerprint(const std::vector<ArticleRec>& records);

// BlkFile::GetStats of a group's DAT opened by name; zeros without one.
void GetArticleStoreStatsOfFile(std::uint32_t groupId, std::int32_t& fileSize,
                                std::int32_t& usedBytes, std::int32_t& neededBytes);
