#pragma once
// BaseRetrieveTask: a walk over articles of one group's list that fetches
// each one's text with ARTICLE or reads it from the article store.  The
// retrieval dialogue drives it; the subclasses say which articles to take
// and what becomes of their texts.
#include <cstdint>
#include <string>

#include "database/articles/ArticleList.h"
#include "online/Task.h"

class ReplyReceiver;
class TaskMgrX;

class BaseRetrieveTask : public Task, public ArticleListView {
 public:
  enum NextAnswer : std::uint16_t { kNoMoreArticles = 0, kFetchArticle = 1, kArticleIsLocal = 2 };

  BaseRetrieveTask(const DocId& listId, bool needsNetwork, bool priority, std::string finishText);

  // The receiver of the article's text once ARTICLE was accepted.
  virtual ReplyReceiver& BeginBody() = 0;
  // The server answered 430: it no longer has the article.
  virtual void ArticleUnavailable() = 0;
  virtual void BodyComplete() = 0;
  virtual std::uint32_t LinesReceived() const = 0;
  virtual std::string GetStatusText() = 0;
  // One step of local saving; true while more is to do.
  virtual bool SaveStep() { return false; }
  virtual NextAnswer NextArticle(std::int32_t& index) = 0;

  bool IsPriority() const override { return priority_ != 0; }
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

  // The connection starts the walk: a reference on the list is taken.
  void Attach(TaskMgrX& connection);
  TaskMgrX* Connection() const { return connection_; }
  const std::string& GroupName() const { return groupName_; }
  void SetCurrent(std::int32_t index, std::uint32_t number);
  std::int32_t CurrentIndex() const { return index_; }
  std::uint32_t CurrentNumber() const { return number_; }
  const std::string& FinishText() const { return finishText_; }
  bool QuietFinish() const { return quietFinish_ != 0; }
  // A 423 for the number is retried once by Message-ID.
  bool RetriedById() const { return retriedById_; }
  void SetRetriedById(bool on) { retriedById_ = on; }

 protected:
  void SetQuietFinish() { quietFinish_ = 1; }

 private:
  TaskMgrX* connection_ = nullptr;
  std::int32_t index_ = -1;
  std::uint32_t number_ = 0;
  std::uint16_t priority_;
  std::uint16_t quietFinish_ = 0;
  std::string finishText_;
  std::string groupName_;
  bool retriedById_ = false;
};
