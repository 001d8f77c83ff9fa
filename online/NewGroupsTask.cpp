/*
 * Asks the server for its new groups, or for the complete list, and merges the answer into the
 * group file. Start picks the command by the date of the last list, Receive attaches a stream with
 * an empty buffer, and MergeList runs once the data has ended. The task carries the request time,
 * the stream and the merge mode between these steps, as the dialogue object keeps nothing. A
 * progress meter is shown during the merge only if a maker has been installed.
 */
#include "online/NewGroupsTask.h"

#include "database/docview/DocMgr.h"
#include "database/store/ProgressMeter.h"
#include "foundation/TextHelpers.h"
#include "foundation/TimeZone.h"
#include "online/TaskDialogue.h"
#include "online/TaskMgrX.h"

namespace {

// Built on first use, so a maker can be installed even during static initialisation. The reference
// lets the setter assign to it.
GroupMergeProgressMaker& ProgressMaker() {
  static GroupMergeProgressMaker maker;
  return maker;
}

// The last list's date as the user reads it: in the local zone, to the second.
std::string LocalDateText(const AbsDate& date) {
  const std::int64_t seconds = date.Seconds();
  // The global zone says whether daylight time is observed; whether it is
  // in effect depends on the local date itself.
  const DateTime standard(PartsFromEpochSeconds(seconds + AbsDateStatics::Zone().Offset()), DateTime::kSecond);
  // The standard-time reading serves only to choose the zone in force on that date; the text comes
  // from the original seconds and that zone.
  const AbsDate local(seconds, TimeZone::ForDate(standard), DateTime::kSecond);
  return local.Local().Format(DateTime::DefaultFormat(DateTime::kSecond));
}

class NewGroupsDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task& task) override;
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) override;

 private:
  static void Receive(TaskMgrX& connection, NewGroupsTask& task);
  static void MergeList(TaskMgrX& connection, NewGroupsTask& task);
};

void NewGroupsDialogue::Start(TaskMgrX& connection, Task& base) {
  auto& task = static_cast<NewGroupsTask&>(base);
  // Taken before the command goes out, so that it is no later than the server's answer; MergeList
  // passes it on to the merge.
  task.SetRequestTime(AbsDate::NowGmt());
  const AbsDate last = task.Groups().GetLastListDate(task.FullList());
  // A date of zero or less counts as no earlier list and leads to the complete LIST.
  if (last.Seconds() > 0) {
    connection.SetStatus(FormatString("Retrieving names of groups created since %s.", LocalDateText(last).c_str()));
    // The date text is in GMT and must be marked so, or the server would read it in its own local
    // time.
    connection.SendCommandThen(kWaitingForNewGroups, "NEWGROUPS", {NewGroupsDateText(last), "GMT"});
    return;
  }
  connection.SetStatus("Retrieving complete list of groups.");
  connection.SendCommandThen(kWaitingForNewGroups, "LIST");
}

void NewGroupsDialogue::OnInput(TaskMgrX& connection, Task& base, ConnectionState state, ConnectionInput input) {
  auto& task = static_cast<NewGroupsTask&>(base);
  // Errors are handled first, whatever the state. Other pairs of state and input fall through and
  // are ignored.
  if (input == OPERROR || input == RESPONSE_ERROR) return connection.Fail(kIdle);
  if (state == kWaitingForNewGroups && input == RESPONSE) return Receive(connection, task);
  if (state == kReceivingNewGroups && input == OPDONE) return MergeList(connection, task);
}

void NewGroupsDialogue::Receive(TaskMgrX& connection, NewGroupsTask& task) {
  // The range covers both commands, as LIST answers 215 and NEWGROUPS 231.
  if (!connection.CheckReply(200, 299, kIdle)) return;
  // The task owns the stream because MergeList needs it again in a later OnInput call.
  task.SetStream(std::make_unique<NewGroupsTaskStream>(task.Groups().CreateNewGroupsBuf(), connection));
  connection.SetState(kReceivingNewGroups);
  connection.ReadData(*task.Stream());
}

void NewGroupsDialogue::MergeList(TaskMgrX& connection, NewGroupsTask& task) {
  NewGroupsTaskStream& stream = *task.Stream();
  if (connection.Verbose())
    connection.LogLine(FormatString("   >[Lines received: %lu]", static_cast<unsigned long>(stream.LineCount())));
  connection.SetStatus("Updating groups.  Please wait...");
  std::unique_ptr<ProgressMeter> progress;
  // The first call fetches the stored maker and the second runs it. With no groups received, or no
  // maker, the merge gets a null meter.
  if (stream.Buffer().GetCount() > 0 && ProgressMaker()) progress = ProgressMaker()();
  const std::uint16_t added =
      task.Groups().MergeGroupList(stream.Buffer(), task.RequestTime(), task.MergeMode(), progress.get());
  // The meter goes away before the task is reported finished.
  progress.reset();
  connection.FinishTask(FormatString("New groups: %lu", static_cast<unsigned long>(added)));
}

NewGroupsDialogue theDialogue;

}  // namespace

NewGroupsTaskStream::NewGroupsTaskStream(std::unique_ptr<NewGroupsBuf> buffer, TaskMgrX& connection)
    : buffer_(std::move(buffer)), connection_(connection) {}

void NewGroupsTaskStream::OnLine(std::string_view line, bool complete) {
  // A piece of an unfinished line is dropped, so that no cut-off group name gets into the buffer.
  if (!complete) return;
  buffer_->AddListLine(line);
  // LineCount already holds this line.
  if (LineCount() % 10 == 0)
    connection_.SetStatus(
        FormatString("Total groups retrieved so far: %lu.", static_cast<unsigned long>(LineCount())), false,
        true);
}

NewGroupsTask::NewGroupsTask(bool fullList, std::uint16_t mergeMode)
    : Task(TASK_NEW_GROUPS, true), groups_(GetDocMgr()), fullList_(fullList ? 1 : 0), mergeMode_(mergeMode) {}

NewGroupsTask::~NewGroupsTask() = default;

// Gives the six-digit date and time of NEWGROUPS, with a two-digit year: 7 March 1999, 14:05:09
// GMT becomes "990307 140509".
std::string NewGroupsDateText(const AbsDate& date) {
  const DateTime gmt = date.GmtDateTime();
  return FormatString("%02d%02d%02d %02d%02d%02d", gmt.Year() % 100, gmt.Month(), gmt.Day(), gmt.Hour(),
                      gmt.Minute(), gmt.Second());
}

// Replaces the former maker; an empty one turns the meter off.
void SetGroupMergeProgressMaker(GroupMergeProgressMaker maker) { ProgressMaker() = std::move(maker); }

void RegisterNewGroupsDialogue() { RegisterTaskDialogue(TASK_NEW_GROUPS, &theDialogue); }
