// The server dialogue of the header task: GROUP for each group of the set,
// then the passes of the group, each a command, its status line and its
// lines, until the group is merged and the next one starts.
#include <cstdio>

#include "foundation/TextHelpers.h"
#include "online/NewArticlesTask.h"
#include "online/TaskDialogue.h"
#include "online/TaskMgrX.h"

namespace {

// Keeps no state of its own: what must last from one input to the next lies in the task and the
// connection, so one object can serve any task of this type.
class NewArticlesDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task& task) override { StartNextGroup(connection, Of(task)); }
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) override;

 private:
  // The cast is unchecked and relies on this dialogue being registered for TASK_NEW_ARTICLES
  // alone.
  static NewArticlesTask& Of(Task& task) { return static_cast<NewArticlesTask&>(task); }
  static void StartNextGroup(TaskMgrX& connection, NewArticlesTask& task);
  static void SendPass(TaskMgrX& connection, NewArticlesTask& task);
  static void OnGroupReply(TaskMgrX& connection, NewArticlesTask& task, ConnectionInput input);
  static void OnPassReply(TaskMgrX& connection, NewArticlesTask& task, ConnectionInput input);
  static void OnPassEnd(TaskMgrX& connection, NewArticlesTask& task);
};

void NewArticlesDialogue::StartNextGroup(TaskMgrX& connection, NewArticlesTask& task) {
  // NextGroup also binds the group, so it has to run before GetGroupName. Running out of groups is
  // what ends the task normally.
  if (!task.NextGroup()) return connection.FinishTask("Finished retrieving new headers.");
  const std::string group = task.GetGroupName();
  connection.SetStatus(FormatString("Retrieving headers for %.400s.", group.c_str()), true);
  connection.SendCommandThen(kWaitingForGroup, "GROUP", {group});
}

// Sends the command of the task's current pass, so SetPass must come first. XOVER takes the range
// alone; an XHDR pass puts its field before it, as in XHDR SUBJECT 101-250.
void NewArticlesDialogue::SendPass(TaskMgrX& connection, NewArticlesTask& task) {
  const NewArticlesTask::Command command = task.BuildCommand();
  if (command.field == nullptr)
    connection.SendCommandThen(kWaitingForXOver, command.head, {command.range});
  else
    connection.SendCommandThen(kWaitingForXOver, command.head, {command.field, command.range});
}

void NewArticlesDialogue::OnInput(TaskMgrX& connection, Task& base, ConnectionState state, ConnectionInput input) {
  NewArticlesTask& task = Of(base);
  switch (state) {
    case kWaitingForGroup:
      return OnGroupReply(connection, task, input);
    case kWaitingForXOver:
      return OnPassReply(connection, task, input);
    case kReceivingXOver:
      // The end of the data closes one pass, not the group; OnPassEnd decides whether another pass
      // follows.
      if (input == OPDONE) return OnPassEnd(connection, task);
      if (input == OPERROR || input == RESPONSE_ERROR) return connection.Fail(kIdle);
      return;
    default:
      return;
  }
}

void NewArticlesDialogue::OnGroupReply(TaskMgrX& connection, NewArticlesTask& task, ConnectionInput input) {
  if (input == RESPONSE) {
    if (!connection.CheckReply(210, 219, kIdle)) return;
    unsigned long code = 0, count = 0, first = 0, last = 0;
    // A reply without its numbers is a group without articles.
    if (std::sscanf(connection.Reply().Line().c_str(), "%lu %lu %lu %lu", &code, &count, &first, &last) != 4)
      count = first = last = 0;
    // Where unsigned long has 64 bits, a plain cast would wrap 4294967297 to 1; such numbers are
    // held at 4294967295 instead.
    const auto cut = [](unsigned long n) { return static_cast<std::uint32_t>(n > 0xFFFFFFFFul ? 0xFFFFFFFFul : n); };
    // False means there is nothing to fetch or the group is held elsewhere; either way the task
    // goes on with the next group.
    if (!task.SetRange(connection, cut(count), cut(first), cut(last))) return StartNextGroup(connection, task);
    // The choice is remembered by the connection, so after one refusal of XOVER later groups start
    // with the XHDR passes at once.
    task.SetPass(connection.UseXHdr() ? kPassSubject : kPassOverview);
    return SendPass(connection, task);
  }
  // A group missing on the server (411) costs only that group; the other errors fail the
  // connection.
  if (input == RESPONSE_ERROR && connection.LastReplyCode() == 411) {
    connection.SetStatus(FormatString("Group %.400s no longer exists.", task.GetGroupName().c_str()));
    return StartNextGroup(connection, task);
  }
  if (input == OPERROR || input == RESPONSE_ERROR) connection.Fail(kIdle);
}

void NewArticlesDialogue::OnPassReply(TaskMgrX& connection, NewArticlesTask& task, ConnectionInput input) {
  if (input == RESPONSE) {
    if (!connection.CheckReply(220, 229, kIdle)) return;
    NewArticlesTaskStream& stream = *task.Stream();
    // One stream and buffer serve all passes of a group, so the cursor goes back before each. The
    // stream's own pass number is brought level with the task's, because it picks the handler for
    // the lines about to arrive.
    stream.Buffer().RewindCursor();
    stream.SetPass(task.Pass());
    stream.Reset();
    // Set before reading starts, so that the OPDONE of this data is met in the receiving state.
    connection.SetState(kReceivingXOver);
    return connection.ReadData(stream);
  }
  if (input == RESPONSE_ERROR && task.Pass() == kPassOverview) {
    // The server has no overview: this connection asks for the fields one
    // by one from now on.
    connection.SetUseXHdr(true);
    task.SetPass(kPassSubject);
    return SendPass(connection, task);
  }
  if (input == OPERROR || input == RESPONSE_ERROR) connection.Fail(kIdle);
}

void NewArticlesDialogue::OnPassEnd(TaskMgrX& connection, NewArticlesTask& task) {
  NewArticlesTaskStream& stream = *task.Stream();
  if (connection.Verbose())
    connection.LogLine(FormatString("   >[Lines received: %lu]", static_cast<unsigned long>(stream.LineCount())));
  const std::uint16_t pass = task.Pass();
  // With a number list wanted, only pass 7 completes the group; otherwise pass 0 does for XOVER,
  // or pass 6 for the XHDR series.
  const bool done = task.WantsNumberList() ? pass == kPassNumbers : pass == kPassOverview || pass == kPassReferences;
  if (done) {
    connection.SetStatus(FormatString("Updating %s.  Please wait.", task.GetGroupName().c_str()));
    // The merge must come before StartNextGroup, whose NextGroup call discards the stream and its
    // buffer.
    task.Merge(true, pass == kPassNumbers);
    return StartNextGroup(connection, task);
  }
  // After XOVER (0) the six field passes are skipped and 7 follows; in the XHDR series 1 leads to
  // 2 and so on, and 6 leads to 7 only when the number list is wanted.
  task.SetPass(pass == kPassOverview ? std::uint16_t{kPassNumbers} : static_cast<std::uint16_t>(pass + 1));
  SendPass(connection, task);
}

NewArticlesDialogue theDialogue;

}  // namespace

void RegisterNewArticlesDialogue() { RegisterTaskDialogue(TASK_NEW_ARTICLES, &theDialogue); }
