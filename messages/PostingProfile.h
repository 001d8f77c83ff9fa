#pragma once
// The group properties that a message is posted with, and the group names of
// its Newsgroups field.
#include <string>
#include <vector>

#include "database/articles/GroupProps.h"

class MsgFields;

// The names of a Newsgroups value: split at blanks, tabs and commas, empty
// pieces dropped.
std::vector<std::string> SplitNewsgroups(const std::string& value);

// Rewrites a present Newsgroups field as its names joined by "," alone,
// which is the only separator servers take.
void NormalizeNewsgroups(MsgFields& fields);

// The properties of the first group that Newsgroups names, through the group
// database (an unknown group gives the defaults); the defaults without a
// Newsgroups field or a name in it.
GroupProps PostingProfileFor(const MsgFields& fields);
