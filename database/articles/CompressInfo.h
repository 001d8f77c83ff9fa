#pragma once
// Compaction of a group's article store: every live record of the DAT is
// copied into a new file, and the index is rewritten with the new head
// blocks.  The two files are replaced one after the other; a crash between
// the two renames is finished at the next open by RecoverArticleFiles.
//
// Commit protocol (names in the home directory):
//   1. an empty %08lX.TID is created before the copy starts;
//   2. the copy goes to %08lX.TDA, which is forced to the disk;
//   3. the new index is written to the TID and renamed over the IDX;
//   4. the TDA is renamed over the DAT.
// So a TDA beside a TID is an unfinished copy (the old files hold), and a
// TDA alone is a copy whose index is in place (the TDA is the DAT).
#include <cstdint>

class ArticleFile;
class ProgressMeter;

// Copies the live records; a cancelled copy leaves the group untouched.
// Returns whether the files were replaced.
bool CompactArticles(ArticleFile& file, ProgressMeter* progress);

// Puts a group's files into the state of its last completed commit; called
// before its database is opened.  Leftover temporaries are removed.
void RecoverArticleFiles(std::uint32_t groupId);

// BlkFile::GetStats of a group's DAT opened by name; zeros without one.
void GetArticleStoreStatsOfFile(std::uint32_t groupId, std::int32_t& fileSize,
                                std::int32_t& usedBytes, std::int32_t& neededBytes);
