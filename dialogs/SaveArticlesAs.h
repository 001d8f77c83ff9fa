#pragma once
// The Save Articles As command: the chosen articles of a list, in ascending
// order, into one text file, with the header fields the user chose,
// replacing the file or appending to it.  The file is written whole or not
// at all: on any error the file under the chosen name is as it was.
#include <string>

class ArticleList;
class SetN;
class FileDlgData;

void SaveArticlesAs(ArticleList& list, const SetN& selection);

// The writing part, once the name and the options are known; false when
// it failed (and the user was told).
bool SaveArticlesToFile(ArticleList& list, const SetN& selection, const std::string& path, int fieldMode,
                        bool append);
