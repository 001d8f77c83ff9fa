/*
 * Owns at most one live connection per slot, creates it on first use and hands it the tasks queued
 * for that slot. Connections report back through posted events, on which OnTaskEvent deletes a
 * closed connection, shows its error or starts its next task. A connection deleted while its
 * dialog is open waits in doomed_ until the dialog has returned. The connections share one sockets
 * session, loaded on demand, and the status bar, task indicator and password are also managed
 * here.
 */
#include "online/TaskMgr.h"

#include <QCoreApplication>
#include <QEvent>

#include "foundation/MessageBox.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "foundation/TextHelpers.h"
#include "online/DebugLog.h"
#include "online/Task.h"
#include "online/TaskEvents.h"
#include "online/TaskMgrHost.h"
#include "online/TaskMgrX.h"
#include "online/WinSocket.h"
#include "online/WinSockSession.h"

namespace {

// A slot number outside 0..3 asks only for doomed connections to be freed.
constexpr int kReapSlot = -1;

bool CheckServerSet(int settingIndex, const char* message) {
  // A setting that is empty once trimmed counts as unset.
  if (!TrimString(ParamTable::GetString(settingIndex)).empty()) return true;
  MessageBoxText(MB_OK | MB_ICONEXCLAMATION, 0, nullptr, message);
  return false;
}

}  // namespace

bool CheckNewsServerSet() {
  return CheckServerSet(kParamServersNewsServer,
                        "You must use the Preferences dialog to specify a News Server before you can perform this "
                        "operation.");
}

bool CheckMailServerSet() {
  return CheckServerSet(kParamServersMailServer,
                        "You must use the Preferences dialog to specify an Email Server before you can perform this "
                        "operation.");
}

// The receiver of WM_TASK_EVENT.  Qt calls it from the event loop, so
// nothing may escape it.
class TaskMgr::TaskEventTarget : public QObject {
 public:
  explicit TaskEventTarget(TaskMgr& owner) : owner_(owner) {}
  bool event(QEvent* event) override {
    if (event->type() != static_cast<QEvent::Type>(WM_TASK_EVENT)) return QObject::event(event);
    auto& message = static_cast<TaskEvent&>(*event);
    try {
      owner_.OnTaskEvent(message.Slot(), message.Bits());
    } catch (...) {
    }
    return true;
  }

 private:
  TaskMgr& owner_;
};

TaskMgr::TaskMgr(TaskMgrHost& host) : host_(host), target_(std::make_unique<TaskEventTarget>(*this)) {
  // -1 marks a free place, since slot 0 is a real connection.
  statusOrder_.fill(-1);
  try {
    StartLogAtStartup();
  } catch (...) {
    // A log that cannot be made leaves the program without one, nothing more.
  }
}

TaskMgr::~TaskMgr() {
  // Connections, live and doomed, go before the session that their sockets were opened on.
  for (auto& connection : connections_) connection.reset();
  doomed_.clear();
  DeleteWinsock();
  try {
    StopLogAtExit();
  } catch (...) {
  }
}

// --- connections -------------------------------------------------------------------

TaskMgrX* TaskMgr::Connection(int slot) const {
  // Null for a slot out of range is what makes OnTaskEvent stop after reaping when it gets
  // kReapSlot.
  return slot >= 0 && slot < kConnectionSlots ? connections_[static_cast<std::size_t>(slot)].get() : nullptr;
}

TaskMgrX& TaskMgr::GetConnection(ConnectionSlot slot) {
  auto& connection = connections_[slot];
  if (connection) return *connection;
  switch (slot) {
    case SLOT_MAIL:
      connection = std::make_unique<TaskMgrX>(slot, *this, kParamServersMailServer,
                                              ServiceInfo{"smtp", kParamServersSMTPPort, 25},
                                              kParamOnlineMailAutoDisconnect, kParamOnlineMailNoActivityTimeout);
      break;
    case SLOT_IDLE:
      connection = std::make_unique<TaskMgrX>(slot, *this, kParamNull, ServiceInfo{},
                                              kParamOnlineAutoDisconnect, kParamOnlineNoActivityTimeout);
      break;
    // BACK and FORG differ only in their slot; both talk to the news server with the same
    // settings.
    default:
      connection = std::make_unique<TaskMgrX>(slot, *this, kParamServersNewsServer,
                                              ServiceInfo{"nntp", kParamServersNNTPPort, 119},
                                              kParamOnlineAutoDisconnect, kParamOnlineNoActivityTimeout);
  }
  return *connection;
}

void TaskMgr::DeleteConnection(int slot) {
  // Taken out of the table first, so Connection(slot) is already null while the old object is
  // being destroyed. Unless it is doomed below, it is freed when this function returns.
  std::unique_ptr<TaskMgrX> connection = std::move(connections_[static_cast<std::size_t>(slot)]);
  RemoveFromOrder(slot);
  if (!connection) return;
  if (connection->InModal()) {
    // Its dialog is still on the stack: it is freed once that returns.
    connection->MarkDoomed();
    doomed_.push_back(std::move(connection));
    PostTaskEvent(kReapSlot, 0);
  }
}

void TaskMgr::ReapDoomed() {
  std::erase_if(doomed_, [](const std::unique_ptr<TaskMgrX>& c) { return !c->InModal(); });
  // While a dialog is still open the event is posted again, so the reaping is retried from the
  // event loop until the list is empty.
  if (!doomed_.empty()) PostTaskEvent(kReapSlot, 0);
}

bool TaskMgr::QueueOnBack(std::unique_ptr<Task> task) {
  GetConnection(SLOT_BACK).AddTask(std::move(task));
  return true;
}

bool TaskMgr::QueueOnMail(std::unique_ptr<Task> task) {
  GetConnection(SLOT_MAIL).AddTask(std::move(task));
  return true;
}

bool TaskMgr::QueueOnIdle(std::unique_ptr<Task> task) {
  GetConnection(SLOT_IDLE).AddTask(std::move(task));
  return true;
}

bool TaskMgr::PostArticles(std::int32_t index) {
  if (!CheckNewsServerSet() || maker_ == nullptr) return false;
  std::unique_ptr<Task> task = maker_->MakePostTask(index);
  // When the maker gives no task, nothing is queued and no connection is created.
  return task && QueueOnBack(std::move(task));
}

bool TaskMgr::SendMail(std::int32_t index) {
  if (!CheckMailServerSet() || maker_ == nullptr) return false;
  std::unique_ptr<Task> task = maker_->MakeMailTask(index);
  return task && QueueOnMail(std::move(task));
}

// The IDLE slot does not count, since it works without a server.
bool TaskMgr::IsOnline() const { return connections_[SLOT_BACK] || connections_[SLOT_MAIL] || connections_[SLOT_FORG]; }

bool TaskMgr::HasPendingTasks(bool countIdle) const {
  for (int slot = 0; slot < kConnectionSlots; ++slot) {
    if (slot == SLOT_IDLE && !countIdle) continue;
    const TaskMgrX* connection = Connection(slot);
    if (connection != nullptr && connection->CountTasks() > 0) return true;
  }
  return false;
}

void TaskMgr::SetOnline(bool online, bool forced) {
  if (online) {
    if (CheckNewsServerSet()) GetConnection(SLOT_BACK).Connect();
    return;
  }
  if (!forced && HasPendingTasks(false) &&
      !ConfirmAction(kParamConfirmStopTasks,
                     "Going offline will cancel all tasks.  Are you sure you want to go offline?"))
    return;
  // An unforced call leaves local work on the IDLE slot running, which is why its tasks were not
  // counted for the question. A forced call skips the question and closes that slot too.
  CloseAll(false, forced);
}

bool TaskMgr::StopAllTasks() {
  if (HasPendingTasks(true) && !ConfirmAction(kParamConfirmStopTasks, "Stop all online tasks?")) return false;
  CloseAll(true, true);
  return true;
}

void TaskMgr::CloseAll(bool keep, bool includeIdle) {
  for (int slot = 0; slot < kConnectionSlots; ++slot) {
    if (slot == SLOT_IDLE && !includeIdle) continue;
    if (TaskMgrX* connection = Connection(slot)) connection->Close(keep);
  }
}

// --- task events ----------------------------------------------------------------------

void TaskMgr::PostTaskEvent(int slot, std::uint32_t bits) {
  // Qt owns a posted event and deletes it after delivery; events still waiting when the target is
  // destroyed are dropped with it.
  QCoreApplication::postEvent(target_.get(), new TaskEvent(slot, bits));
}

void TaskMgr::OnTaskEvent(int slot, std::uint32_t bits) {
  ReapDoomed();
  TaskMgrX* connection = Connection(slot);
  if (connection == nullptr) return;
  std::string when, reason;
  if (bits & TE_ERROR) {
    // Both texts are copied now, because the connection may be deleted before the error is shown.
    when = connection->StatusText();
    reason = connection->LastErrorText();
  }
  if (bits & TE_CLOSED) {
    if (loadingWinsock_) {
      // A close that arrives while the shared session is being loaded takes down every slot, not
      // just the one that reported it.
      for (int each = 0; each < kConnectionSlots; ++each) DeleteConnection(each);
    } else {
      DeleteConnection(slot);
    }
  }
  if (bits & TE_ERROR) {
    // Looked up again, since the deletion above may have emptied the slot. The user is asked about
    // stopping only if the connection is still there with tasks left and no session load was under
    // way.
    connection = Connection(slot);
    const bool ask = !(bits & TE_CLOSED) && !loadingWinsock_ && connection != nullptr && connection->CountTasks() > 0;
    // The dialog runs the event loop: the connection may go meanwhile, and
    // only the one that failed may be stopped by the answer.
    const bool stop = ShowTaskError(slot, when, reason, ask);
    // The old pointer is only compared, not followed, as the object may have gone while the dialog
    // was up.
    if (stop && connection != nullptr && Connection(slot) == connection) DeleteConnection(slot);
    loadingWinsock_ = 0;
  }
  if ((bits & TE_RUN_NEXT) != 0) {
    // A fresh lookup once more: the error handling above may have removed the connection.
    if (TaskMgrX* next = Connection(slot)) next->RunNextTask();
  }
}

bool TaskMgr::ShowTaskError(int slot, const std::string& when, const std::string& reason, bool ask) {
  SetStatusText(slot, "", true, false);
  // An answer counts only if the question was put; a plain error message gives false.
  return host_.ShowTaskError(when, reason, ask) && ask;
}

// --- status, log, indicator ---------------------------------------------------------------

void TaskMgr::RemoveFromOrder(int slot) {
  // Closes the gap in place and keeps the order: 2, 0, 1 without 0 becomes 2, 1 and the rest -1.
  // The write position never passes the read position, so no entry is lost.
  auto out = statusOrder_.begin();
  for (std::int16_t entry : statusOrder_)
    if (entry != slot) *out++ = entry;
  std::fill(out, statusOrder_.end(), static_cast<std::int16_t>(-1));
}

void TaskMgr::SetStatusText(int slot, const std::string& text, bool done, bool quiet) {
  RemoveFromOrder(slot);
  std::string shown = text;
  if (!done) {
    // The newest speaker goes to the front: with 2, 0 in the order, text from slot 1 makes it 1,
    // 2, 0. Removing the slot first keeps it from being listed twice.
    std::copy_backward(statusOrder_.begin(), statusOrder_.end() - 1, statusOrder_.end());
    statusOrder_[0] = static_cast<std::int16_t>(slot);
  } else if (statusOrder_[0] != -1) {
    // The connection that spoke last before this one has the bar again.
    const TaskMgrX* front = Connection(statusOrder_[0]);
    shown = front != nullptr ? front->StatusText() : "";
  }
  host_.SetStatusBarText(shown);
  // The log gets the caller's own text, even when the bar has gone back to another connection's.
  if (!quiet) Log(slot, text);
}

void TaskMgr::Log(int slot, const std::string& text) {
  if (IsDebugLogOn()) WriteLogLine(FormatString("%s %s", SlotName(slot), text.c_str()));
  host_.LogLine(text);
  NotifyViews(HINT_LOG_LINE, 0, ToHintArg(text));
}

bool TaskMgr::UpdateStatus() {
  ReapDoomed();
  int total = 0;
  bool present = false;
  bool more = false;
  for (int slot = 0; slot < kConnectionSlots; ++slot) {
    TaskMgrX* connection = Connection(slot);
    if (connection == nullptr) continue;
    present = true;
    const int count = connection->CountTasks();
    if (count > 0) total += count;
    // Each connection gets one step per call, so none holds up the others; true tells the caller
    // that at least one of them did some work.
    if (connection->IdleStep()) more = true;
  }
  // The host is told only when the total or the presence of a connection changes. Slots with 1 and
  // 2 tasks give "Tasks: 3", while a connection with no tasks gives "Online".
  if (total != lastTaskCount_ || static_cast<std::int16_t>(present) != lastOnline_) {
    lastTaskCount_ = static_cast<std::int16_t>(total);
    lastOnline_ = present ? 1 : 0;
    indicator_ = total > 0 ? FormatString("Tasks: %d", total) : present ? "Online" : "Offline";
    host_.SetTaskIndicatorText(indicator_);
  }
  return more;
}

// --- password -------------------------------------------------------------------------------

bool TaskMgr::GetPassword(std::string& password) {
  // Once known, the password is reused without a question. If the user cancels, it stays unknown,
  // the result is false and the next call asks again.
  if (!passwordKnown_) {
    if (ParamTable::GetInt(kParamProfileSavePassword) != 0) {
      password_ = ParamTable::GetPassword(kParamProfilePassword);
      passwordKnown_ = 1;
    } else {
      std::string typed;
      bool remember = false;
      if (host_.AskPassword(typed, remember)) {
        password_ = typed;
        passwordKnown_ = 1;
        if (remember) {
          ParamTable::SetInt(kParamProfileSavePassword, 1);
          ParamTable::SetPassword(kParamProfilePassword, typed);
        }
      }
    }
  }
  password = password_;
  return passwordKnown_ != 0;
}

void TaskMgr::OnSettingsChanged(const SetN& changed) {
  // Only the flag is dropped, which makes the next GetPassword read the settings or ask again.
  if (changed.Contains(kParamProfileSavePassword) || changed.Contains(kParamProfilePassword)) passwordKnown_ = 0;
}

// --- sockets session ------------------------------------------------------------------------

WinSockSession* TaskMgr::LoadWinsock(int slot) {
  // A call that comes in while a load is under way gets null instead of starting a second one.
  if (loadingWinsock_) return nullptr;
  if (!session_) {
    host_.ShowConnectWindow(true);
    loadingWinsock_ = 1;
    try {
      session_ = std::make_unique<WinSockSession>(0x0101);
      spare_ = std::make_unique<WinSocket>(*session_, 0);
    } catch (...) {
      // The spare socket was made on the session, so it goes first. The flag and the window are
      // put back before the exception goes on, so that a later call can try again.
      spare_.reset();
      session_.reset();
      loadingWinsock_ = 0;
      host_.ShowConnectWindow(false);
      throw;
    }
    host_.ShowConnectWindow(false);
    loadingWinsock_ = 0;
  }
  // Set only once a session exists; ReleaseWinsock reads these flags to find the last user.
  usesSession_[static_cast<std::size_t>(slot)] = 1;
  return session_.get();
}

void TaskMgr::ReleaseWinsock(int slot) {
  usesSession_[static_cast<std::size_t>(slot)] = 0;
  // MAIL may finish while BACK still uses the session, so any flag left set keeps it alive.
  for (std::uint16_t uses : usesSession_)
    if (uses) return;
  // A stopped connection waiting to be freed still has its socket on it.
  for (const auto& connection : doomed_)
    if (connection && connection->HoldsSession()) return;
  DeleteWinsock();
}

void TaskMgr::DeleteWinsock() {
  // The same order as after a failed load: the socket before its session. Calling this with
  // nothing loaded does nothing.
  spare_.reset();
  session_.reset();
}
