#include "online/OutgoingDialogues.h"

#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "online/PostArticleTask.h"
#include "online/TaskMgrX.h"
#include "online/Timing.h"
#include "online/WinSocket.h"

namespace {

// Enters `sending` and sends the task's current part file as it is: the
// writer has dot-stuffed it and ended it with its "." line.
void SendPartFile(TaskMgrX& connection, PostArticleTask& task, ConnectionState sending) {
  WinSocket* socket = connection.Socket();
  connection.SetState(sending);
  // The reply that asked for the text must not answer for the text itself.
  socket->Reader().CommandSent();
  socket->SendStream(task.PartReader(), TimingTimeoutMs(kParamTimingPostTimeout), true);
}

}  // namespace

// --- posting ----------------------------------------------------------------------

void PostDialogue::Start(TaskMgrX& connection, Task& task) {
  connection.SetStatus("Posting article.");
  if (!static_cast<PostArticleTask&>(task).WriteNextPart()) return connection.FinishTask("");
  connection.SendCommandThen(kWaitingForPostStart, "POST");
}

void PostDialogue::OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) {
  auto& post = static_cast<PostArticleTask&>(task);
  if (input == OPERROR || input == RESPONSE_ERROR) return connection.Fail(kIdle);
  switch (state) {
    case kWaitingForPostStart:
      if (input != RESPONSE) return;
      // Only "send article" lets the text go: a server that answers
      // anything else has not taken the command as a POST.
      if (!connection.CheckReply(340, 349, kIdle)) return;
      return SendPartFile(connection, post, kSendingMsg);
    case kSendingMsg:
      if (input != OPDONE) return;
      connection.SetState(kWaitingForPostAck);
      return connection.ReadReply(kParamTimingPostResponseTimeout);
    case kWaitingForPostAck:
      if (input != RESPONSE) return;
      if (!connection.CheckReply(240, 249, kIdle)) return;
      if (post.NextPart()) return connection.SendCommandThen(kWaitingForPostStart, "POST");
      return connection.FinishTask("Finished posting article.");
    default:
      return;
  }
}

// --- mail ---------------------------------------------------------------------------

void MailDialogue::Start(TaskMgrX& connection, Task& task) {
  auto& mail = static_cast<SendMailTask&>(task);
  connection.SetStatus("Sending email.");
  if (!mail.WriteNextPart()) return connection.FinishTask("");
  if (connection.HeloSent()) return SendEnvelope(connection, mail);
  Greet(connection);
}

void MailDialogue::Greet(TaskMgrX& connection) {
  if (ParamTable::GetInt(kParamOnlineUseGetHostName) == 0) return connection.StartHelo();
  std::string name = GetLocalHostName();
  if (name.empty()) name = "unknown";
  connection.SendCommandThen(kWaitingForSMTPHeloAck, "HELO", {name});
}

void MailDialogue::SendEnvelope(TaskMgrX& connection, SendMailTask& task) {
  std::string sender;
  // The writer puts the sender first and writes nothing without one.
  if (!task.TakeAddress(sender))
    throw XError(XERR_CODE(kErrCatApp, kModSockets), -1, "The message has no address to send it from.");
  connection.SendCommandThen(kWaitingForRcptToAck, "MAIL From:", {sender});
}

void MailDialogue::OnEnvelopeAck(TaskMgrX& connection, SendMailTask& task) {
  if (!connection.CheckReply(250, 259, kIdle)) return;
  std::string recipient;
  if (task.TakeAddress(recipient)) return connection.SendCommandThen(kWaitingForRcptToAck, "RCPT To:", {recipient});
  connection.SendCommandThen(kWaitingForDataAck, "DATA");
}

void MailDialogue::OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) {
  auto& mail = static_cast<SendMailTask&>(task);
  if (input == OPERROR || input == RESPONSE_ERROR) return connection.Fail(kIdle);
  switch (state) {
    case kWaitingForSMTPHeloAck:  // the connection took the HELO
      if (input == RESPONSE) SendEnvelope(connection, mail);
      return;
    case kWaitingForRcptToAck:
      if (input == RESPONSE) OnEnvelopeAck(connection, mail);
      return;
    case kWaitingForDataAck:
      if (input != RESPONSE) return;
      // Only "start mail input" lets the text go.
      if (!connection.CheckReply(350, 359, kIdle)) return;
      return SendPartFile(connection, mail, kSendingMailBody);
    case kSendingMailBody:
      if (input != OPDONE) return;
      connection.SetState(kWaitingForMailBodyAck);
      return connection.ReadReply(kParamTimingPostResponseTimeout);
    case kWaitingForMailBodyAck:
      if (input != RESPONSE) return;
      if (!connection.CheckReply(250, 259, kIdle)) return;
      if (mail.NextPart()) return SendEnvelope(connection, mail);
      return connection.FinishTask("Finished sending email.");
    default:
      return;
  }
}
