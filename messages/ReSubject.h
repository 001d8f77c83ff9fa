#pragma once
// The subject of an answer: "Re: " before the subject without the "Re:"
// prefixes it already has, so that threads keep one prefix however long
// they grow.  The prefix test itself is the one threading uses
// (ArticleHashes.h).
#include <string>

// "Re: %.500s" of the subject after SkipRePrefixes.
std::string MakeReSubject(const std::string& subject);
