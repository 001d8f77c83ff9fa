#include "online/PostArticleTask.h"

#include "foundation/ScopeObjects.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

PostArticleTask::PostArticleTask(DocMgr& docMgr, std::int32_t index)
    : PostArticleTask(docMgr, index, TASK_POST, false) {}

PostArticleTask::PostArticleTask(DocMgr& docMgr, std::int32_t index, TaskKind kind, bool mail)
    : Task(kind, true), message_(docMgr, 0, index), mail_(mail ? 1 : 0) {}

PostArticleTask::~PostArticleTask() {
  // The file goes first: nothing of the message stays behind in the home
  // directory, whatever the outbox does with the report.
  part_.reset();
  try {
    if (pending_) Report(SEND_ABANDONED);
  } catch (...) {
    // A destructor cannot fail; the message stays queued in the file.
  }
}

void PostArticleTask::Report(std::int16_t result) {
  pending_ = 0;
  message_.RecordSendResult(result, IsMail());
}

void PostArticleTask::Abort() {
  if (pending_) Report(SEND_FAILED);
}

bool PostArticleTask::WriteNextPart() {
  HourGlass wait;
  RecipientList* recipients = GetRecipientList();
  // Each part's envelope is its own: nothing of an earlier one may stay.
  if (recipients != nullptr) recipients->addresses.clear();
  // The previous part's file goes before the next is made, so its name is
  // free again.
  part_.reset();
  part_ = std::make_unique<FileTaskStream>();
  bool written = false;
  if (part_->good()) {
    written = message_.WritePart(*part_, recipients, cursor_) != 0;
    part_->flush();
    part_->seekg(0);
  }
  if (part_->fail())
    throw XError(XERR_CODE(kErrCatApp, kModTaskTempFiles), -1,
                 FormatString("Unable to create temporary file %s.", part_->Path().c_str()));
  return written;
}

bool PostArticleTask::NextPart() {
  if (WriteNextPart()) return true;
  Report(SEND_OK);
  return false;
}

std::unique_ptr<std::istream> PostArticleTask::PartReader() {
  if (!part_) return nullptr;
  auto reader = std::make_unique<std::istream>(part_->rdbuf());
  reader->seekg(0);
  return reader;
}

SendMailTask::SendMailTask(DocMgr& docMgr, std::int32_t index)
    : PostArticleTask(docMgr, index, TASK_SEND_MAIL, true) {}

bool SendMailTask::TakeAddress(std::string& address) {
  if (addresses_.addresses.empty()) return false;
  address = std::move(addresses_.addresses.front());
  addresses_.addresses.erase(addresses_.addresses.begin());
  return true;
}
