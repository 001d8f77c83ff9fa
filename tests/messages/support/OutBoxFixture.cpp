/*
 * Builds the surroundings of an outbox test, stores messages through composition views and reads
 * them back. Saves go through a MsgView into the outbox document, while Records decodes outbox.idx
 * straight from disk, so a test can compare the two. The scripted host notes the tasks and windows
 * asked for and takes its answers from a queue that the test fills.
 */
#include "messages/support/OutBoxFixture.h"

#include <sstream>
#include <stdexcept>

#include "foundation/ParamTable.h"
#include "msgformat/MSGScanner.h"

// Both pointers are owned here and freed on return, so their contents are copied. The key is not
// added to openKeys; a test does that itself.
void ScriptedOutBoxHost::OpenOrActivate(std::uint32_t key, std::int32_t index, bool isMail,
                                        std::unique_ptr<MsgFields> fields,
                                        std::unique_ptr<TextBuf> text) {
  std::string subject;
  fields->Get(kFieldSubject, subject);
  opened.push_back({key, index, isMail, subject, std::string(text->Text())});
  this->fields.push_back(*fields);
}

bool ScriptedOutBoxHost::Task(const char* kind, std::int32_t index) {
  // Noted before the answer is looked up, so a refused or throwing attempt is listed too.
  tasks.push_back(std::string(kind) + " " + std::to_string(index));
  Answer answer = kQueue;
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  if (answer == kThrow) throw std::runtime_error("no task");
  return answer == kQueue;
}

void OutBoxTest::SetUp() {
  ParamTable::ResetForTesting();
  ParamTable::Open(dir.Path().c_str());
  clockScope = std::make_unique<ScopedClock>(&clock);
  // Registered before the view below, which asks docMgr for the outbox.
  docMgr.Register(std::make_unique<OutBoxIndexEntry>());
  SetDocMgr(&docMgr);
  outbox = std::make_unique<RecordingView>(docMgr, DocId::ForOutBox());
}

void OutBoxTest::TearDown() {
  CloseAll();
  SetDocMgr(nullptr);
  clockScope.reset();
  ParamTable::ResetForTesting();
}

// Afterwards Box, Subjects and StoredText have no outbox to use, but Records still reads the file.
void OutBoxTest::CloseAll() {
  windows.clear();
  outbox.reset();
}

MsgFields OutBoxTest::Article(const std::string& subject, const std::string& groups) {
  MsgFields f;
  f.Set(kFieldFrom, "Joe <joe@example.com>");
  f.Set(kFieldNewsgroups, groups);
  f.Set(kFieldSubject, subject);
  return f;
}

MsgFields OutBoxTest::Email(const std::string& subject, const std::string& to) {
  MsgFields f;
  f.Set(kFieldFrom, "Joe <joe@example.com>");
  f.Set(kFieldTo, to);
  f.Set(kFieldSubject, subject);
  return f;
}

std::unique_ptr<TextBuf> OutBoxTest::Body(const std::string& text) {
  auto buf = std::make_unique<TextBuf>();
  buf->Clear();
  buf->AppendRaw(text.data(), static_cast<std::uint32_t>(text.size()));
  return buf;
}

MsgView& OutBoxTest::Compose(bool isMail, bool mailCopy, std::uint16_t action,
                             const std::string& subject, const std::string& body) {
  // Held by pointer, so the returned reference survives growth of the vector and lasts until
  // CloseAll.
  windows.push_back(std::make_unique<MsgView>(docMgr, 0, -1));
  MsgView& view = *windows.back();
  MsgFields fields = isMail ? Email(subject) : Article(subject);
  EXPECT_EQ(view.SaveMessage(isMail, mailCopy, action, true, fields, *Body(body)), 1);
  return view;
}

// Keeps the stored header fields and replaces the body. The result is left for the caller to
// check.
int OutBoxTest::SaveAgain(MsgView& view, std::uint16_t action, bool mailCopy,
                          const std::string& body) {
  MsgFields fields;
  std::ostringstream ignored;
  EXPECT_TRUE(view.GetOutBox()->ReadMessage(view.GetIndex(), fields, ignored, MSGMODE_BODY));
  const bool isMail = (Flags(view.GetIndex()) & kOutBoxEmail) != 0;
  return view.SaveMessage(isMail, mailCopy, action, true, fields, *Body(body));
}

std::vector<OutBoxRec> OutBoxTest::Records() const {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(dir.File("outbox.idx"));
  // A record takes 16 bytes, and the division drops a partial one at the end: 40 bytes give 2.
  std::vector<OutBoxRec> out(bytes.size() / 16);
  for (std::size_t k = 0; k < out.size(); ++k) {
    RecordTraits<OutBoxRec>::Decode(bytes.data() + 16 * k, out[k]);
  }
  return out;
}

std::string OutBoxTest::StoredText(std::int32_t i) {
  std::unique_ptr<OutBoxText> text = Box().OpenText(i);
  if (!text) return "<none>";
  std::ostringstream out;
  out << text->Stream().rdbuf();
  return out.str();
}

std::vector<std::string> OutBoxTest::Subjects() {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < Box().GetCount(); ++i) out.push_back(Box().GetItem(i).subject);
  return out;
}
