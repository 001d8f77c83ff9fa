#pragma once
// NewArticlesTask: fetches the headers of new articles for a set of groups
// and merges them into each group's article database.  Per group: GROUP,
// then XOVER, or, from a connection whose server refused XOVER, six XHDR
// passes (SUBJECT, FROM, LINES, DATE, MESSAGE-ID, REFERENCES); after either,
// when the purge rules ask for it, a pass that lists the article numbers the
// server still has.  The dialogue runs in the states WaitingForGroup,
// WaitingForXOver and ReceivingXOver of the BACK connection.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "database/articles/ArticleList.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/docview/ListSet.h"
#include "database/groups/GroupFile.h"
#include "foundation/SetN.h"
#include "online/Task.h"
#include "online/TaskStream.h"

class TaskMgrX;

// The passes of one group.
enum HeaderPass : std::uint16_t {
  kPassOverview = 0,
  kPassSubject = 1,
  kPassFrom = 2,
  kPassLines = 3,
  kPassDate = 4,
  kPassMessageId = 5,
  kPassReferences = 6,
  kPassNumbers = 7,  // which numbers the server still has
};

// The lines of one pass into the group's intake buffer, with the progress
// shown in the status bar.
class NewArticlesTaskStream : public TaskStream {
 public:
  NewArticlesTaskStream(std::unique_ptr<NewArticlesBuf> buffer, TaskMgrX& connection);

  NewArticlesBuf& Buffer() { return *buffer_; }
  std::uint16_t Pass() const { return pass_; }
  void SetPass(std::uint16_t pass) { pass_ = pass; }

  // The progress text around the percentage, the headers expected (n), the
  // count of the GROUP reply, and whether a number-list pass follows.
  void SetProgress(std::string head, std::uint32_t expected, std::uint32_t groupCount, bool numberList);
  // The text with the percentage filled in.
  std::string ProgressText(std::uint32_t percent) const;
  std::uint32_t Share() const { return share_; }
  // The percentage after `lines` lines of the current pass.
  std::uint32_t Percent(std::uint32_t lines) const;

 protected:
  void OnLine(std::string_view line, bool complete) override;

 private:
  std::unique_ptr<NewArticlesBuf> buffer_;
  TaskMgrX& connection_;
  std::uint16_t pass_ = kPassOverview;
  // The group name is data: it is never read as a format.
  std::string progressHead_;
  std::uint32_t expected_ = 1;    // Q
  std::uint32_t groupCount_ = 0;  // the GROUP reply's count
  std::uint32_t share_ = 100;     // P: the header passes' share of the bar
  std::uint32_t lastShown_ = 200;
};

class NewArticlesTask : public Task {
 public:
  NewArticlesTask(std::uint16_t headerMode, const SetN& groups);
  ~NewArticlesTask() override;

  // The next group of the set bound, its stream gone; false when none is left.
  bool NextGroup();
  std::string GetGroupName() const;
  // After the GROUP reply: true when headers are to be fetched.
  bool SetRange(TaskMgrX& connection, std::uint32_t count, std::uint32_t first, std::uint32_t last);
  // Once per group; `numberListComplete` when the number-list pass ended.
  void Merge(bool add, bool numberListComplete = false);
  // What the failure leaves: the records of XOVER are whole and are added,
  // those of an unfinished XHDR series are not.
  void Abort() override;

  // The command of the current pass: its head and its arguments.
  struct Command {
    const char* head;
    const char* field;  // null for XOVER
    std::string range;
  };
  Command BuildCommand() const;

  std::uint16_t Pass() const { return pass_; }
  void SetPass(std::uint16_t pass) { pass_ = pass; }
  bool WantsNumberList() const { return numberList_ != 0; }
  NewArticlesTaskStream* Stream() { return stream_.get(); }

 private:
  std::uint16_t mode_;
  ListSet groups_;
  GroupFileView groupFile_;
  std::int32_t row_ = -1;
  ArticleListView listView_;
  std::uint32_t serverFirst_ = 0;
  std::uint32_t serverLast_ = 0;
  std::uint16_t pass_ = kPassOverview;
  std::unique_ptr<NewArticlesTaskStream> stream_;
  std::uint16_t numberList_ = 0;
  std::uint16_t merged_ = 0;
};

// Registers the dialogue of TASK_NEW_ARTICLES (done by the task manager
// before it queues the first such task).
void RegisterNewArticlesDialogue();
