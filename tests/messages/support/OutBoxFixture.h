#pragma once
// Test helpers for the outbox: a fresh home directory with its settings, a
// document manager that knows the outbox, a scripted task manager and
// composition-window registry, and readers of outbox.idx as bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "database/docview/DocMgr.h"
#include "database/text/TextBuf.h"
#include "messages/OutBox.h"
#include "messages/OutBoxHost.h"
#include "messages/OutBoxView.h"
#include "msgformat/MsgFields.h"
#include "platform/SystemClock.h"
#include "support/GroupDbFixture.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TempDir.h"

// The task manager and the composition windows as the outbox sees them.
class ScriptedOutBoxHost : public OutBoxHost {
 public:
  enum Answer { kQueue, kRefuse, kThrow };

  ScriptedOutBoxHost() { InstallOutBoxHost(this); }
  ~ScriptedOutBoxHost() override { InstallOutBoxHost(nullptr); }

  bool SendMail(std::int32_t index) override { return Task("mail", index); }
  bool PostArticles(std::int32_t index) override { return Task("post", index); }
  bool CheckMailServerSet() override {
    checks.push_back("mail");
    return mailServerSet;
  }
  bool CheckNewsServerSet() override {
    checks.push_back("news");
    return newsServerSet;
  }
  bool IsMsgWinOpen(std::uint32_t key) override { return openKeys.count(key) != 0; }
  void OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail,
                      std::unique_ptr<MsgFields> fields, std::unique_ptr<TextBuf> text) override;

  // "mail 3", "post 0" in the order asked.
  std::vector<std::string> tasks;
  std::vector<std::string> checks;
  std::deque<Answer> answers;  // then kQueue
  bool mailServerSet = true;
  bool newsServerSet = true;
  std::set<std::uint32_t> openKeys;

  struct Opened {
    std::uint32_t key;
    std::int32_t index;
    bool isMail;
    std::string subject;
    std::string text;
  };
  std::vector<Opened> opened;
  std::vector<MsgFields> fields;  // of each opened, in order

 private:
  bool Task(const char* kind, std::int32_t index);
};

class OutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A message as a composition window hands it over.
  static MsgFields Article(const std::string& subject, const std::string& groups = "alt.test");
  static MsgFields Email(const std::string& subject, const std::string& to = "ann@example.com");
  static std::unique_ptr<TextBuf> Body(const std::string& text);

  // Stores through a composition window's view; the view is kept.
  MsgView& Compose(bool isMail, bool mailCopy, std::uint16_t action, const std::string& subject,
                   const std::string& body = "Body text\r\n");
  int SaveAgain(MsgView& view, std::uint16_t action, bool mailCopy = false,
                const std::string& body = "Edited\r\n");

  OutBox& Box() { return *static_cast<OutBox*>(outbox->GetDocument()); }
  std::vector<OutBoxRec> Records() const;
  std::uint8_t Flags(std::int32_t i) const { return Records().at(static_cast<std::size_t>(i)).flags; }
  // The stored text of message i, whole.
  std::string StoredText(std::int32_t i);
  std::vector<std::string> Subjects();
  void CloseAll();

  TempDir dir;
  DocMgr docMgr;
  FixedClock clock{800000000};
  std::unique_ptr<ScopedClock> clockScope;
  ScriptedOutBoxHost host;
  ScriptedMessageBoxHost boxes;
  std::unique_ptr<RecordingView> outbox;  // the outbox window
  std::vector<std::unique_ptr<MsgView>> windows;
};
