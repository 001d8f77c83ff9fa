#pragma once
// The message starters: a new article in the current group, a follow-up, an
// e-mail reply, a forward and a cancel, each prefilled from the group and
// the stored article and handed to a new composition window (through the
// outbox host's OpenOrActivate, key 0).
#include <cstdint>

class ArticleList;

void ComposeNewArticle(ArticleList& list);
// Nothing for an index out of range.
void ComposeFollowUp(ArticleList& list, std::int32_t i);
// isReply: a reply to the author; otherwise a forward.
void ComposeEmailReply(ArticleList& list, std::int32_t i, bool isReply);
// Only for one's own article; otherwise the refusal is shown.
void ComposeCancel(ArticleList& list, std::int32_t i);
