#pragma once
// RetrieveBodiesTask: fetches the bodies of a set of articles into the
// group's article store, one ARTICLE at a time.
#include <cstdint>
#include <memory>

#include "database/docview/ListSet.h"
#include "database/store/StreamFile.h"
#include "online/BaseRetrieveTask.h"
#include "online/TaskStream.h"


// Appends each line of the article's text, with CR LF, to its new record.
class BodyTaskStream : public TaskStream {
 public:
  // A null writer (the store refused one) drops the text.
  explicit BodyTaskStream(std::unique_ptr<OStreamFile> writer);
  ~BodyTaskStream() override;
  std::unique_ptr<OStreamFile> TakeWriter() { return std::move(writer_); }
  bool HasWriter() const { return writer_ != nullptr; }

 protected:
  void OnLine(std::string_view line, bool complete) override;

 private:
  std::unique_ptr<OStreamFile> writer_;
};

class RetrieveBodiesTask : public BaseRetrieveTask {
 public:
  static constexpr const char* kFinishText = "Finished retrieving bodies.";

  RetrieveBodiesTask(const DocId& listId, const SetN& articles, bool priority);
  ~RetrieveBodiesTask() override;

  void Abort() override;
  ReplyReceiver& BeginBody() override;
  void ArticleUnavailable() override;
  void BodyComplete() override;
  std::uint32_t LinesReceived() const override;
  std::string GetStatusText() override;
  NextAnswer NextArticle(std::int32_t& index) override;

 private:
  ListSet set_;
  std::unique_ptr<BodyTaskStream> stream_;
  std::uint32_t taken_ = 0;
  std::uint32_t size_;
};
