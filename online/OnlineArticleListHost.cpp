/*
 * Passes what the article lists ask for on to the task manager and the attachment functions; the
 * leading :: reaches the free functions, where the bare names would find these members again.
 */
#include "online/OnlineArticleListHost.h"

#include "online/BinaryAttachments.h"
#include "online/TaskMgr.h"

bool OnlineArticleListHost::RetrieveBodies(ArticleList& list, const SetN& articles, bool priority) {
  return mgr_.RetrieveBodies(list, articles, priority);
}

void OnlineArticleListHost::SaveBinaryAttachments(ArticleList& list, const SetN& articles) {
  ::SaveBinaryAttachments(mgr_, list, articles, true, false, false);
}

SetN OnlineArticleListHost::CollectAttachmentParts(ArticleList& list, const SetN& set, const SetN& kept) {
  return ::CollectAttachmentParts(list, set, kept);
}
