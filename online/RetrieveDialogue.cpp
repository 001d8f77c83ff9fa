/*
 * Drives a retrieval task one article at a time. Start selects the group, or goes straight to
 * Advance when the task needs no network. Advance takes the next article from the task and sends
 * ARTICLE, enters the local saving state or finishes. A received body, a finished local save and
 * an article the server lacks all lead back to Advance.
 */
#include "online/RetrieveDialogue.h"

#include <string>

#include "foundation/TextHelpers.h"
#include "online/BaseRetrieveTask.h"
#include "online/TaskMgrX.h"

namespace {
constexpr std::uint16_t kNoSuchNumber = 423;
constexpr std::uint16_t kNoSuchArticle = 430;
}  // namespace

void RegisterRetrieveDialogue() {
  // One static instance is enough, as progress is kept in the task and the connection state.
  static RetrieveDialogue dialogue;
  RegisterTaskDialogue(TASK_RETRIEVE, &dialogue);
}

void RetrieveDialogue::Start(TaskMgrX& connection, Task& task) {
  auto& retrieve = static_cast<BaseRetrieveTask&>(task);
  retrieve.Attach(connection);
  if (!retrieve.NeedsNetwork()) return Advance(connection, retrieve);
  const std::string& group = retrieve.GroupName();
  connection.SetStatus(FormatString("Retrieving bodies for %.400s.", group.c_str()), true);
  connection.SendCommandThen(kWaitingForGroupForArticle, "GROUP", {group});
}

void RetrieveDialogue::Advance(TaskMgrX& connection, BaseRetrieveTask& task) {
  std::int32_t index = -1;
  BaseRetrieveTask::NextAnswer answer = task.NextArticle(index);
  std::uint32_t number = 0;
  if (answer == BaseRetrieveTask::kFetchArticle) {
    number = task.List()->GetArticleNumber(index);
    // A number of 0 ends the whole task, as an exhausted set does.
    if (number == 0) answer = BaseRetrieveTask::kNoMoreArticles;
  }
  // Must precede the request: the refusal and body steps find their article through CurrentIndex.
  task.SetCurrent(index, number);
  if (answer == BaseRetrieveTask::kNoMoreArticles) {
    const std::string text = task.FinishText();
    const bool quiet = task.QuietFinish();
    // The task is gone after this.
    return connection.FinishTask(text, quiet);
  }
  connection.SetStatus(task.GetStatusText());
  if (answer == BaseRetrieveTask::kArticleIsLocal) return connection.SetState(kSavingBodyAsFile);
  connection.SendCommandThen(kWaitingForArticle, "ARTICLE", {std::to_string(number)});
}

void RetrieveDialogue::OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) {
  auto& retrieve = static_cast<BaseRetrieveTask&>(task);
  switch (state) {
    case kWaitingForGroupForArticle:
      if (input != RESPONSE) return connection.Fail(kIdle);
      if (connection.CheckReply(210, 219, kIdle)) Advance(connection, retrieve);
      return;
    case kWaitingForArticle:
      if (input == OPDONE) return;
      if (input != RESPONSE) return OnArticleRefused(connection, retrieve);
      if (!connection.CheckReply(220, 229, kIdle)) return;
      connection.SetState(kReceivingArticle);
      connection.ReadData(retrieve.BeginBody());
      return;
    case kReceivingArticle:
      if (input != OPDONE) return connection.Fail(kIdle);
      // Read the count before BodyComplete, which gives up the stream it comes from.
      if (connection.Verbose())
        connection.LogLine(FormatString("   >[Lines received: %lu]",
                                        static_cast<unsigned long>(retrieve.LinesReceived())));
      retrieve.BodyComplete();
      return Advance(connection, retrieve);
    default:
      return;
  }
}

void RetrieveDialogue::OnArticleRefused(TaskMgrX& connection, BaseRetrieveTask& task) {
  const std::optional<std::uint16_t> code = connection.LastReplyCode();
  // The flag allows one retry: a first 423 asks again by Message-ID, and a second 423 falls
  // through to the check below, as does an article without an ID.
  if (code == kNoSuchNumber && !task.RetriedById()) {
    task.SetRetriedById(true);
    const std::string id = task.List()->GetMessageId(task.CurrentIndex());
    if (!id.empty()) return connection.SendCommandThen(kWaitingForArticle, "ARTICLE", {id});
  }
  // A second refusal, by Message-ID, means the server has it no more.
  if (code == kNoSuchArticle || code == kNoSuchNumber) {
    task.ArticleUnavailable();
    return Advance(connection, task);
  }
  // With no reply the code is empty and matches neither number, so a lost answer fails here and
  // does not mark the article unavailable.
  connection.Fail(kIdle);
}

bool RetrieveDialogue::IdleStep(TaskMgrX& connection, Task& task) {
  auto& retrieve = static_cast<BaseRetrieveTask&>(task);
  // Each call does one saving step; false from SaveStep means the article is done.
  if (retrieve.SaveStep()) return true;
  retrieve.BodyComplete();
  Advance(connection, retrieve);
  return true;
}
