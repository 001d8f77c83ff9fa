#pragma once
// The server dialogues of the outgoing tasks: NNTP POST for a
// PostArticleTask, SMTP HELO, MAIL From:, RCPT To: and DATA for a
// SendMailTask.  Every part is sent as the writer made it (already
// dot-stuffed and ended by its "." line) only once the server has asked for
// it, and counts as delivered only when the server accepted it.
#include "online/TaskDialogue.h"

class SendMailTask;

class PostDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task& task) override;
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) override;
};

class MailDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task& task) override;
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) override;

 private:
  static void Greet(TaskMgrX& connection);
  static void SendEnvelope(TaskMgrX& connection, SendMailTask& task);
  static void OnEnvelopeAck(TaskMgrX& connection, SendMailTask& task);
};
