#pragma once
// What the outbox asks of the parts above it: the task manager, which
// queues the posting and mail tasks and checks the server settings, and the
// composition windows, which hold stored messages open.  The program installs
// its implementation at start; tests script one.  With none installed nothing
// is sent and no message counts as open.
#include <cstdint>
#include <memory>

class MsgFields;
class TextBuf;

class OutBoxHost {
 public:
  virtual ~OutBoxHost() = default;

  // TaskMgr::SendMail and TaskMgr::PostArticles: true when a task for the
  // message index was queued.  They may also throw.
  virtual bool SendMail(std::int32_t index) = 0;
  virtual bool PostArticles(std::int32_t index) = 0;
  // The server checks; a refusal has shown its message.
  virtual bool CheckMailServerSet() = 0;
  virtual bool CheckNewsServerSet() = 0;

  // MsgWin::IsOpen: a composition window is registered for the key (the
  // message's head block).
  virtual bool IsMsgWinOpen(std::uint32_t key) = 0;
  // MsgWin::OpenOrActivate: activates the window of the key or opens one on
  // the message.
  virtual void OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail,
                              std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text) = 0;
};

// Not owned; null removes the host.
void InstallOutBoxHost(OutBoxHost* host);
OutBoxHost* GetOutBoxHost();
