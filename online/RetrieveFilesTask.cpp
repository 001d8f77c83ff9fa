/*
 * Walks a part list position by position, feeds the articles to one decoder and closes the output
 * file at each last part. NextArticle picks the article and tells whether it must be fetched or
 * can be read locally; its text then reaches the decoder through BeginBody or SaveStep, and
 * BodyComplete ends the section or the whole file. The methods share position_, first_ and
 * sections_, which describe the file in progress. When an article is missing, its file is dropped
 * and the walk goes on with the next one.
 */
#include "online/RetrieveFilesTask.h"

#include "database/store/StreamFile.h"
#include "foundation/TextHelpers.h"
#include "online/AttachmentHost.h"
#include "online/TaskMgrX.h"

RetrieveFilesTask::RetrieveFilesTask(const DocId& listId, bool needsNetwork, bool launch, RetrieveFilesInfoPtr info,
                                     const std::string& attachDir)
    : BaseRetrieveTask(listId, needsNetwork, false, kFinishText),
      launch_(launch ? 1 : 0),
      info_(std::move(info)),
      decoder_(attachDir),
      files_(info_ ? info_->FileCount() : 0) {}

RetrieveFilesTask::~RetrieveFilesTask() {
  decoder_.Abandon();
  if (List() == nullptr || !info_) return;
  try {
    // Clears the pending state of every article still in the part list, however far the task got;
    // an exception must not leave a destructor.
    List()->ClearPending(info_->ArticleSet());
  } catch (...) {
  }
}

BaseRetrieveTask::NextAnswer RetrieveFilesTask::NextArticle(std::int32_t& index) {
  for (;;) {
    ++position_;
    if (!info_ || position_ >= info_->Count()) return kNoMoreArticles;
    // True from the start, so the first position opens file 1 just as a position after a last part
    // opens the next file.
    if (lastWasLast_) {
      first_ = position_;
      sections_ = info_->SectionCount(position_);
      ++fileNumber_;
    }
    lastWasLast_ = info_->IsLastPart(position_);
    index = info_->IndexAt(position_);
    if (index < 0) {
      // The part's article was deleted meanwhile: the file cannot be whole.
      SkipRestOfFile();
      continue;
    }
    if (List()->HasBody(index)) reader_ = List()->OpenArticleStream(index);
    // Reached only with an open stream; a body that is stored but cannot be opened is fetched like
    // an absent one.
    if (!reader_) return kFetchArticle;
    // The store holds the text as it arrived, its stuffing already removed.
    decoder_.SetStoredText(true);
    return kArticleIsLocal;
  }
}

void RetrieveFilesTask::SkipRestOfFile() {
  decoder_.Abandon();
  // NextArticle advances before it looks: a file of 4 sections starting at 3 leaves position_ at
  // 6, so the next file begins at 7.
  position_ = first_ + sections_ - 1;
  lastWasLast_ = true;
}

ReplyReceiver& RetrieveFilesTask::BeginBody() {
  decoder_.SetStoredText(false);
  return decoder_;
}

bool RetrieveFilesTask::SaveStep() {
  if (!reader_) return false;
  const std::uint16_t n = reader_->Read(buffer_.data(), static_cast<std::uint16_t>(buffer_.size()));
  // The end of the stream and a refusal by the decoder both end the stepping with false.
  if (n == 0) return false;
  return decoder_.Write(buffer_.data(), n);
}

SetN RetrieveFilesTask::FileArticles() const {
  SetN set;
  for (std::int32_t p = first_; p < first_ + sections_ && p < info_->Count(); ++p)
    if (info_->IndexAt(p) >= 0) set.Add(static_cast<std::uint32_t>(info_->IndexAt(p)));
  return set;
}

void RetrieveFilesTask::BodyComplete() {
  // A reader left open would make NextArticle take the next article for a local one and read the
  // wrong text.
  reader_.reset();
  if (!lastWasLast_) return decoder_.EndSection();
  FinishFile();
}

void RetrieveFilesTask::FinishFile() {
  std::string path;
  const BinaryTaskStream::FinishResult result = decoder_.Finish(path);
  const SetN articles = FileArticles();
  SetNIterator parts(articles);
  for (std::int32_t i = parts.Next(); i >= 0; i = parts.Next()) List()->ReplaceBodyWithSavedNote(i, path);
  if (result == BinaryTaskStream::kNoBeginLine) {
    SetQuietFinish();
    Connection()->SetStatus(FormatString("No binary attachment found in \"%.400s\"", FirstSubject().c_str()));
    return;
  }
  if (result == BinaryTaskStream::kNoEndLine) {
    SetQuietFinish();
    Connection()->SetStatus(
        FormatString("The binary attachment in \"%.400s\" has no end line; no file was saved.",
                     FirstSubject().c_str()));
    return;
  }
  if (launch_ != 0 && GetAttachmentHost() != nullptr)
    GetAttachmentHost()->PostLaunchFiles(std::make_shared<RetrieveFilesInfo>(*info_, first_));
}

std::string RetrieveFilesTask::FirstSubject() {
  const ArticleItem item = List()->GetItem(info_->IndexAt(first_), info_->IndexAt(first_) + 1);
  return item.subject ? std::string(item.subject) : std::string();
}

void RetrieveFilesTask::ArticleUnavailable() {
  decoder_.Abandon();
  const SetN articles = FileArticles();
  SetNIterator parts(articles);
  // The whole file is given up, so this goes to all its remaining parts and not just to the one
  // that failed.
  for (std::int32_t i = parts.Next(); i >= 0; i = parts.Next()) List()->StoreBody(i, nullptr);
  position_ = first_ + sections_ - 1;
  lastWasLast_ = true;
}

std::string RetrieveFilesTask::GetStatusText() {
  return FormatString("Saving %.300s file %d of %d (section %d of %d).", GroupName().c_str(), fileNumber_, files_,
                      position_ - first_ + 1, sections_);
}
