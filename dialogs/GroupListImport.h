#pragma once
// Copying another news reader's list of newsgroups, with its subscriptions
// and read positions, into the group database at first-run setup.  Each
// copy shows a progress window over the parent, merges at once (whatever
// becomes of the setup dialog) and tells how many groups it copied.
#include <cstdint>
#include <string>

class NewGroupsBuf;
class ForeignTextFile;
class ProgressMeter;
class QWidget;

// Adds a group for each line of the file that holds one: in column mode the
// mark is looked for from the first blank on (the name comes first, then a
// column), otherwise from the line's start; the mark is the first of the
// `marks` characters, subscribed when it is one of `subscribedMarks`; the
// name is the first token before it, and the last number after it the
// highest article read.  Progress counts the bytes read against the total.
// Returns the lines that gave a group.
std::uint32_t ReadGroupLines(ForeignTextFile& file, std::int64_t total, bool columnMode,
                             const char* marks, const char* subscribedMarks, NewGroupsBuf& buf,
                             ProgressMeter* progress);

// A newsrc file ("name: 1-1234,1236" subscribed, "name! 1-5" not).
void ImportNewsrcGroups(QWidget* parent, const std::string& path);
// Trumpet News's news.ini (subscriptions, "Y" or "N" in a column) and
// news.grp (every other group the server has) in the directory.
void ImportTrumpetGroups(QWidget* parent, const std::string& dir);

// "Sorry! ... unable to locate file ..., so it cannot copy the program's
// list of newsgroups."
void ReportImportFileMissing(const std::string& path);
