#pragma once
// The tasks that send one outbox message: PostArticleTask posts its article
// part on a news connection, SendMailTask mails its mail part.  Each asks the
// writer of outgoing text for one part at a time, keeps it in a temporary
// file while the connection sends it, and reports the result of its part to
// the outbox exactly once: SEND_OK after the last part was accepted,
// SEND_FAILED when the exchange failed, SEND_ABANDONED when the task went
// before either (dropped with its queue, or finding nothing to send).
#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "messages/OutBoxView.h"
#include "messages/OutgoingWriter.h"
#include "online/FileTaskStream.h"
#include "online/Task.h"

class DocMgr;

class PostArticleTask : public Task {
 public:
  // The message at `index` in the outbox of the document manager.
  PostArticleTask(DocMgr& docMgr, std::int32_t index);
  ~PostArticleTask() override;

  void Abort() override;
  // The envelope list of a mail part; none for posting.
  virtual RecipientList* GetRecipientList() { return nullptr; }

  // True when a part was written into a fresh temporary file, rewound for
  // sending.  Raises XError "Unable to create temporary file %s." when the
  // file cannot be made or written; the writer's errors pass through.
  bool WriteNextPart();
  // True when another part was written; false after reporting SEND_OK.
  bool NextPart();

  // A reader of the part just written, for the socket to send.  It reads
  // through this task's file, so the task must outlive the send: a failing
  // connection deletes the task and closes the socket in one step.
  std::unique_ptr<std::istream> PartReader();
  // The current part's file; empty before the first part.
  std::string PartPath() const { return part_ ? part_->Path() : std::string(); }

  bool IsMail() const { return mail_ != 0; }
  bool ResultPending() const { return pending_ != 0; }

 protected:
  PostArticleTask(DocMgr& docMgr, std::int32_t index, TaskKind kind, bool mail);

 private:
  void Report(std::int16_t result);

  MsgView message_;
  PartCursor cursor_;
  std::uint16_t pending_ = 1;
  std::unique_ptr<FileTaskStream> part_;
  std::uint16_t mail_ = 0;
};

class SendMailTask : public PostArticleTask {
 public:
  SendMailTask(DocMgr& docMgr, std::int32_t index);

  RecipientList* GetRecipientList() override { return &addresses_; }
  // Takes the first address off the list: the envelope sender, then each
  // recipient in turn; false when none is left.
  bool TakeAddress(std::string& address);

 private:
  RecipientList addresses_;
};
