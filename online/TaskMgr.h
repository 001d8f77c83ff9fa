#pragma once
// TaskMgr: the one entry point of the other parts into online work.  It owns
// the sockets session and the four connections, chooses the connection that
// runs a task, turns connection reports into the online error dialog, and
// keeps the status bar, the task indicator and the log window informed.
#include <QObject>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/docview/Document.h"
#include "online/TaskKinds.h"

class ArticleList;
class QEvent;
class RetrieveFilesInfo;
class SetN;
class Task;
class TaskMgrHost;
class TaskMgrX;
class WinSocket;
class WinSockSession;

// What builds the posting and mail tasks of an outbox message.
class OutgoingTaskMaker {
 public:
  virtual ~OutgoingTaskMaker() = default;
  virtual std::unique_ptr<Task> MakePostTask(std::int32_t index) = 0;
  virtual std::unique_ptr<Task> MakeMailTask(std::int32_t index) = 0;
};

// The one document of type DOC_TASK_MGR: its views (the log window) get
// every log line as HINT_LOG_LINE, sub 0, with the line's std::string.
class TaskMgr : public Document {
 public:
  // The host is not owned; it must outlive the manager.
  explicit TaskMgr(TaskMgrHost& host);
  ~TaskMgr() override;
  TaskMgr(const TaskMgr&) = delete;
  TaskMgr& operator=(const TaskMgr&) = delete;

  // --- entry points; true when a task was queued ---
  bool QueueOnBack(std::unique_ptr<Task> task);
  bool QueueOnMail(std::unique_ptr<Task> task);
  // Local work on IDLE, made on demand; no server needed.
  bool QueueOnIdle(std::unique_ptr<Task> task);
  // The bodies of the articles into the store; with priority on FORG while
  // BACK is busy with other work.
  bool RetrieveBodies(ArticleList& list, const SetN& articles, bool priority);
  // Saves the files of the part lists: on BACK when some section must be
  // fetched, else on IDLE without a server.
  bool SaveFiles(ArticleList& list, bool networkNeeded, bool launch, std::shared_ptr<RetrieveFilesInfo> info);
  bool PostArticles(std::int32_t index);
  // The group list (full, or the groups created since the last one) and
  // the new headers of a set of group indexes; see TaskMgrHeaders.cpp.
  bool GetNewGroups(bool fullList, std::uint16_t mergeMode);
  bool GetNewHeaders(std::uint16_t headerMode, const SetN& groups);
  bool SendMail(std::int32_t index);
  void SetOutgoingTaskMaker(OutgoingTaskMaker* maker) { maker_ = maker; }

  bool IsOnline() const;
  bool HasPendingTasks(bool countIdle) const;
  void SetOnline(bool online, bool forced);
  bool StopAllTasks();
  void CloseAll(bool keep, bool includeIdle);

  void OnTaskEvent(int slot, std::uint32_t bits);
  void PostTaskEvent(int slot, std::uint32_t bits);
  bool UpdateStatus();
  void SetStatusText(int slot, const std::string& text, bool done, bool quiet);
  void Log(int slot, const std::string& text);

  // Runs the password dialog when the password is not known yet.
  bool GetPassword(std::string& password);
  // After a failed login: the next one asks (or reads the setting) again.
  void ForgetPassword() { passwordKnown_ = 0; }
  void OnSettingsChanged(const SetN& changed);

  // The session, or null while it is being made.
  WinSockSession* LoadWinsock(int slot);
  void ReleaseWinsock(int slot);
  void DeleteWinsock();

  TaskMgrX* Connection(int slot) const;
  TaskMgrHost& Host() const { return host_; }
  // Where WM_TASK_EVENT goes: the manager's own receiver.
  QObject* EventTarget() const { return target_.get(); }
  // The idle step's status texts last shown.
  const std::string& TaskIndicator() const { return indicator_; }

 private:
  class TaskEventTarget;

  TaskMgrX& GetConnection(ConnectionSlot slot);
  void DeleteConnection(int slot);
  void ReapDoomed();
  void RemoveFromOrder(int slot);
  bool ShowTaskError(int slot, const std::string& when, const std::string& reason, bool ask);

  TaskMgrHost& host_;
  std::unique_ptr<WinSockSession> session_;
  std::unique_ptr<WinSocket> spare_;
  std::array<std::int16_t, kConnectionSlots> statusOrder_;
  std::array<std::unique_ptr<TaskMgrX>, kConnectionSlots> connections_;
  std::array<std::uint16_t, kConnectionSlots> usesSession_{};
  std::string password_;
  std::uint16_t passwordKnown_ = 0;
  std::int16_t lastTaskCount_ = -1;
  std::int16_t lastOnline_ = 0;
  std::uint16_t loadingWinsock_ = 0;
  std::vector<std::unique_ptr<TaskMgrX>> doomed_;
  std::unique_ptr<QObject> target_;
  OutgoingTaskMaker* maker_ = nullptr;
  std::string indicator_;
};

// True when the server setting, trimmed of blanks, tabs, CR and LF, is not
// empty; else the message "You must use the Preferences dialog ..." shows.
bool CheckNewsServerSet();
bool CheckMailServerSet();
