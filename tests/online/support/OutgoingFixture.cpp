/*
 * Sets up an outbox wired to a task manager, stores messages in it and reads back what it holds or
 * would send. A message saved through Store goes to the outbox, whose installed host passes work
 * to the task manager, which gets its tasks from the outgoing task maker. Tests then run events
 * until sending ends and compare the server's input or the log with the parts written again.
 * Set-up and tear-down order matters, because these objects hold plain pointers to each other.
 */
#include "online/support/OutgoingFixture.h"

#include <sstream>

#include "database/text/TextBuf.h"
#include "foundation/ParamTable.h"
#include "online/support/LineServer.h"

// Defined in GroupFileEntry.cpp; the two signatures must be kept the same by hand.
void RegisterGroupFileEntry(DocMgr& docMgr);

// The base class goes first: it resets and opens the settings, which would discard values set
// earlier, and creates the mgr_ used below. The index entries are registered before the outbox
// view opens its document.
void OutgoingTest::SetUp() {
  TaskMgrTest::SetUp();
  clockScope_ = std::make_unique<ScopedClock>(&clock_);
  docMgr_.Register(std::make_unique<OutBoxIndexEntry>());
  // The posting profile of a message comes from the group database.
  RegisterGroupFileEntry(docMgr_);
  SetDocMgr(&docMgr_);
  ParamTable::SetInt(kParamMessageSaveSentMessages, 1);
  ParamTable::SetInt(kParamMessageSendTagLine, 0);
  ParamTable::SetInt(kParamOnlineUseGetHostName, 1);
  tasks_ = std::make_unique<OutgoingTasks>(docMgr_);
  mgr_->SetOutgoingTaskMaker(tasks_.get());
  outboxHost_ = std::make_unique<TaskMgrOutBoxHost>(*mgr_, nullptr);
  InstallOutBoxHost(outboxHost_.get());
  outbox_ = std::make_unique<OutBoxView>(docMgr_);
}

void OutgoingTest::TearDown() {
  // The tasks report to the outbox as they go, so they go first.
  mgr_.reset();
  // Gives objects that were left to deleteLater time to go while the outbox and its host still
  // exist.
  RunEventsFor(5);
  // The host is uninstalled before it is destroyed, so the outbox is not left with a dangling
  // pointer when its view closes.
  InstallOutBoxHost(nullptr);
  outboxHost_.reset();
  outbox_.reset();
  tasks_.reset();
  SetDocMgr(nullptr);
  clockScope_.reset();
  TaskMgrTest::TearDown();
}

void OutgoingTest::UseNewsServer(int port) {
  ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
  SetPortSetting(kParamServersNNTPPort, port);
}

void OutgoingTest::UseMailServer(int port) {
  ParamTable::SetString(kParamServersMailServer, "127.0.0.1");
  SetPortSetting(kParamServersSMTPPort, port);
}

MsgFields OutgoingTest::Article(const std::string& subject, const std::string& groups) {
  MsgFields f;
  f.Set(kFieldFrom, "Joe Poster <joe@example.com>");
  f.Set(kFieldNewsgroups, groups);
  f.Set(kFieldSubject, subject);
  return f;
}

MsgFields OutgoingTest::Email(const std::string& subject, const std::string& to) {
  MsgFields f;
  f.Set(kFieldFrom, "Joe Poster <joe@example.com>");
  f.Set(kFieldTo, to);
  f.Set(kFieldSubject, subject);
  return f;
}

// A save that does not return 1 marks the test as failed but does not stop it, so the index is
// returned in that case too.
std::int32_t OutgoingTest::Store(bool isMail, MsgFields fields, const std::string& body, std::uint16_t action,
                                 bool mailCopy) {
  TextBuf text;
  text.Clear();
  text.AppendRaw(body.data(), static_cast<std::uint32_t>(body.size()));
  MsgView window(docMgr_, 0, -1);
  EXPECT_EQ(window.SaveMessage(isMail, mailCopy, action, true, fields, text), 1);
  return window.GetIndex();
}

// The record starts zeroed, and a failed read is reported as a test failure without ending the
// test.
OutBoxRec OutgoingTest::Record(std::int32_t i) {
  OutBoxRec rec{};
  EXPECT_TRUE(Box().ReadRecord(i, rec));
  return rec;
}

bool OutgoingTest::WaitUntilSent(std::int32_t i, int ms) {
  return RunEventsUntil([&] { return !Box().IsSending(i); }, ms);
}

// The cursor carries the position from one WritePart call to the next, and a return of 0 ends the
// loop. Stream and recipient list are new for each part, so nothing runs over into the next.
// Envelopes are appended without clearing the vector: pass an empty one to have its entries line
// up with the returned parts. With mail false, each entry added is empty.
std::vector<std::string> OutgoingTest::WriteParts(std::int32_t i, bool mail,
                                                  std::vector<std::vector<std::string>>* envelopes) {
  std::vector<std::string> parts;
  PartCursor cursor;
  for (;;) {
    RecipientList list;
    std::ostringstream out;
    if (Box().WritePart(i, out, mail ? &list : nullptr, cursor) == 0) break;
    parts.push_back(out.str());
    if (envelopes != nullptr) envelopes->push_back(list.addresses);
  }
  return parts;
}

int OutgoingTest::CountLogged(const std::string& line) const {
  int count = 0;
  // rfind with position 0 tests the start of the line alone, so this is a prefix match.
  for (const auto& l : host_.log)
    if (l.rfind(line, 0) == 0) ++count;
  return count;
}

// For "a", "..b", "." and "c", each ended by CRLF, the result is "a" and ".b": the lone dot ends
// the text and "c" is dropped. A last line without CRLF is still returned.
std::vector<std::string> WireLines(const std::string& wire) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < wire.size()) {
    std::size_t end = wire.find("\r\n", at);
    if (end == std::string::npos) end = wire.size();
    std::string line = wire.substr(at, end - at);
    at = end + 2;
    // This test must come before the dot is removed, or a stuffed ".." line would be taken for the
    // end.
    if (line == ".") break;
    if (!line.empty() && line[0] == '.') line.erase(0, 1);
    lines.push_back(line);
  }
  return lines;
}
