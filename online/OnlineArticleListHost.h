#pragma once
// What the article lists ask of the online engine: retrieving bodies,
// saving the binary attachments of marked articles, and finding the parts
// of saved files.  The program entry installs one (SetArticleListHost).
#include "database/articles/ArticleList.h"

class TaskMgr;

class OnlineArticleListHost : public ArticleListHost {
 public:
  explicit OnlineArticleListHost(TaskMgr& mgr) : mgr_(mgr) {}

  bool RetrieveBodies(ArticleList& list, const SetN& articles, bool priority) override;
  void SaveBinaryAttachments(ArticleList& list, const SetN& articles) override;
  SetN CollectAttachmentParts(ArticleList& list, const SetN& set, const SetN& kept) override;

 private:
  TaskMgr& mgr_;
};
