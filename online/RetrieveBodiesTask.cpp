/*
 * Walks a set of articles and stores each text through a writer opened on the article list.
 * BeginBody makes the stream that the reply lines fill; then BodyComplete stores its writer, or
 * Abort hands it back unfinished. Both move stream_ out first, so no writer is settled twice.
 */
#include "online/RetrieveBodiesTask.h"

#include "database/store/StreamFile.h"
#include "foundation/TextHelpers.h"

BodyTaskStream::BodyTaskStream(std::unique_ptr<OStreamFile> writer) : writer_(std::move(writer)) {}

BodyTaskStream::~BodyTaskStream() = default;

void BodyTaskStream::OnLine(std::string_view line, bool complete) {
  if (!writer_) return;
  writer_->Write(line.data(), static_cast<std::uint16_t>(line.size()));
  // Without `complete` no CR LF is written, so the next piece continues the same line.
  if (complete) writer_->Write("\r\n", 2);
}

RetrieveBodiesTask::RetrieveBodiesTask(const DocId& listId, const SetN& articles, bool priority)
    : BaseRetrieveTask(listId, true, priority, kFinishText), set_(listId, articles), size_(articles.Count()) {}

RetrieveBodiesTask::~RetrieveBodiesTask() {
  if (List() == nullptr) return;
  try {
    Abort();
    List()->ClearPending(set_);
  } catch (...) {
    // A destructor must not throw; the pending marks go with the program.
  }
}

void RetrieveBodiesTask::Abort() {
  if (!stream_) return;
  std::unique_ptr<BodyTaskStream> stream = std::move(stream_);
  if (stream->HasWriter()) List()->AbortBody(CurrentIndex(), stream->TakeWriter());
}

BaseRetrieveTask::NextAnswer RetrieveBodiesTask::NextArticle(std::int32_t& index) {
  // The call that finds the set empty counts too: after 3 articles taken_ is 4, but the dialogue
  // then finishes the task instead of asking for the status text.
  ++taken_;
  index = set_.Next();
  return index >= 0 ? kFetchArticle : kNoMoreArticles;
}

ReplyReceiver& RetrieveBodiesTask::BeginBody() {
  stream_ = std::make_unique<BodyTaskStream>(List()->OpenBodyWriter(CurrentIndex()));
  return *stream_;
}

void RetrieveBodiesTask::BodyComplete() {
  std::unique_ptr<BodyTaskStream> stream = std::move(stream_);
  if (!stream) return;
  if (stream->HasWriter()) {
    List()->StoreBody(CurrentIndex(), stream->TakeWriter());
  } else {
    // The store would not take the text now: the article stays as it was.
    SetN one;
    one.Add(static_cast<std::uint32_t>(CurrentIndex()));
    List()->ClearPending(one);
  }
}

// The refusal comes before BeginBody, so there is no stream to take a writer from.
void RetrieveBodiesTask::ArticleUnavailable() { List()->StoreBody(CurrentIndex(), nullptr); }

std::uint32_t RetrieveBodiesTask::LinesReceived() const { return stream_ ? stream_->LineCount() : 0; }

std::string RetrieveBodiesTask::GetStatusText() {
  return FormatString("Retrieving %s body %lu of %lu.", GroupName().c_str(), static_cast<unsigned long>(taken_),
                      static_cast<unsigned long>(size_));
}
