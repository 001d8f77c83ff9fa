#pragma once
// The posting and mail tasks under test, end to end: a task manager whose
// outbox host is the program's own (TaskMgrOutBoxHost), an outbox in the
// temporary home directory, and messages stored with Send Now so that the
// outbox itself queues their tasks.  The clock of the Date lines stands
// still, so a part written again afterwards is the text that was sent.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/docview/DocMgr.h"
#include "messages/OutBox.h"
#include "messages/OutBoxRec.h"
#include "messages/OutBoxView.h"
#include "messages/OutgoingWriter.h"
#include "msgformat/MsgFields.h"
#include "online/OutgoingTasks.h"
#include "online/TaskMgrOutBoxHost.h"
#include "online/support/TaskMgrFixture.h"
#include "platform/SystemClock.h"

class OutgoingTest : public TaskMgrTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void UseNewsServer(int port);
  void UseMailServer(int port);

  static MsgFields Article(const std::string& subject, const std::string& groups = "test.post");
  static MsgFields Email(const std::string& subject, const std::string& to);
  // Stores the message as a composition window does; its index.
  std::int32_t Store(bool isMail, MsgFields fields, const std::string& body,
                     std::uint16_t action = SAVE_SEND_NOW, bool mailCopy = false);

  OutBox& Box() { return *outbox_->GetOutBox(); }
  OutBoxRec Record(std::int32_t i);
  // Runs events until neither part of message i is being sent.
  bool WaitUntilSent(std::int32_t i, int ms = 10000);
  // The wire text of every part of message i as the writer makes it now:
  // for a mail part with the envelope addresses of each part.
  std::vector<std::string> WriteParts(std::int32_t i, bool mail,
                                      std::vector<std::vector<std::string>>* envelopes = nullptr);
  // A line in the log that begins with the text, counted.
  int CountLogged(const std::string& line) const;

  FixedClock clock_{1767225600};  // 2026-01-01, near enough to now for a news server
  std::unique_ptr<ScopedClock> clockScope_;
  DocMgr docMgr_;
  std::unique_ptr<OutgoingTasks> tasks_;
  std::unique_ptr<TaskMgrOutBoxHost> outboxHost_;
  std::unique_ptr<OutBoxView> outbox_;  // keeps the outbox open, as its window does
};

// Dot-stuffing undone and the final "." line dropped: the lines a reader of
// the wire text gets.
std::vector<std::string> WireLines(const std::string& wire);
