// The outbox as damaged files: the input is split into outbox.idx and
// outbox.dat, written into a fresh home directory and opened the way the
// program opens them.  Every item and message is read, a new message is
// saved, one message is saved again, one is purged, and the outbox is
// reopened: damage must give an XError or read as empty, never a crash;
// and the message saved must come back whole after the reopen.
//
// Input: u32 LE index length (cut to what the input holds), the index, then
// the store.
//
// With VOREL_OUTBOX_SEEDS=<directory> set, the target writes outboxes made
// by the program itself there, in that form, and exits.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzHome.h"

#include "database/docview/DocMgr.h"
#include "database/text/TextBuf.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "foundation/XError.h"
#include "messages/OutBox.h"
#include "messages/OutBoxView.h"
#include "msgformat/MSGScanner.h"
#include "msgformat/MsgFields.h"

namespace {

using namespace fuzz_home;

// The outbox of a document manager of its own, for one scope.
class Session {
 public:
  Session() {
    mgr_.Register(std::make_unique<OutBoxIndexEntry>());
    SetDocMgr(&mgr_);
    view_ = std::make_unique<OutBoxView>(mgr_);
  }
  ~Session() {
    view_.reset();
    SetDocMgr(nullptr);
  }
  OutBox& Box() { return *view_->GetOutBox(); }

 private:
  DocMgr mgr_;
  std::unique_ptr<OutBoxView> view_;
};

std::string BodyText(std::size_t bytes, char fill) {
  std::string body;
  while (body.size() < bytes) body += std::string(60, fill) + "\r\n";
  return body;
}

// Saves a message: key 0 for a new one.
std::int32_t Save(OutBox& box, bool isMail, std::uint16_t action, std::uint32_t key,
                  std::int32_t index, const std::string& subject, const std::string& body) {
  MsgFields fields;
  fields.Set(kFieldFrom, "Joe <joe@example.com>");
  fields.Set(isMail ? kFieldTo : kFieldNewsgroups, isMail ? "ann@example.com" : "alt.test");
  fields.Set(kFieldSubject, subject);
  TextBuf text;
  text.Clear();
  text.AppendRaw(body.data(), static_cast<std::uint32_t>(body.size()));
  box.SaveMessage(isMail, !isMail, action, true, key, index, fields, text);
  return index;
}

std::string BodyOf(OutBox& box, std::int32_t i, std::string* subject) {
  MsgFields fields;
  std::ostringstream body;
  if (!box.ReadMessage(i, fields, body, MSGMODE_BODY)) return "<none>";
  if (subject) fields.Get(kFieldSubject, *subject);
  return body.str();
}

void ReadEverything(OutBox& box) {
  for (std::int32_t i = 0; i < box.GetCount(); ++i) {
    (void)box.GetItem(i);
    BodyOf(box, i, nullptr);
  }
  box.FindNext("test", 0);
  (void)box.GetStoreStats();
}

void RunOne(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return;
  const std::size_t idxLength =
      std::min<std::size_t>(std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 |
                                std::uint32_t{data[2]} << 16 | std::uint32_t{data[3]} << 24,
                            size - 4);
  const std::string idx(reinterpret_cast<const char*>(data) + 4, idxLength);
  const std::string dat(reinterpret_cast<const char*>(data) + 4 + idxLength, size - 4 - idxLength);

  const std::string home = OpenFreshHome();
  if (!idx.empty()) WriteFile(HomeFilePath("outbox.idx"), idx);
  if (!dat.empty()) WriteFile(HomeFilePath("outbox.dat"), dat);
  const std::string saved = BodyText(1500, 's');
  try {
    std::int32_t count = 0;
    {
      Session s;
      OutBox& box = s.Box();
      ReadEverything(box);
      count = box.GetCount();
      if (count > 0) {
        OutBoxRec rec;
        if (box.ReadRecord(0, rec)) Save(box, true, SAVE_KEEP, rec.head, 0, "Again", BodyText(700, 'a'));
        box.Purge(SetN(0u, true));
      }
      // Last, since damaged maps may call a block of an older record free:
      // the block store has no way to claim it back, so a later rewrite of
      // that record could reach this one.
      Save(box, false, SAVE_KEEP, 0, -1, "Saved here", saved);
      ReadEverything(box);
      count = box.GetCount();
    }
    Session s;
    OutBox& box = s.Box();
    ReadEverything(box);
    // The message saved must be the last one, whole.
    std::string subject;
    const std::string body = BodyOf(box, box.GetCount() - 1, &subject);
    if (box.GetCount() != count || body != saved || subject != "Saved here") {
      std::fprintf(stderr, "had %d, now %d; last \"%s\", %zu bytes\n", count, box.GetCount(),
                   subject.c_str(), body.size());
      Fail();
    }
  } catch (const XError&) {
    // A clear error is one of the answers to damage.
  }
  CloseHome(home);
}

// ---- seed generation ----

std::string Pack(const std::string& idx, const std::string& dat) {
  std::string out;
  for (int b = 0; b < 4; ++b) out += static_cast<char>((idx.size() >> (8 * b)) & 0xFF);
  return out + idx + dat;
}

template <typename Build>
std::pair<std::string, std::string> Make(Build build) {
  const std::string home = OpenFreshHome();
  {
    Session s;
    build(s.Box());
  }
  auto files = std::make_pair(ReadFile(HomeFilePath("outbox.idx")), ReadFile(HomeFilePath("outbox.dat")));
  CloseHome(home);
  return files;
}

void WriteSeeds(const char* out) {
  auto put = [&](const std::string& name, const std::pair<std::string, std::string>& f) {
    WriteFile(std::string(out) + "/" + name, Pack(f.first, f.second));
  };
  const auto mixed = Make([](OutBox& box) {
    Save(box, false, SAVE_KEEP, 0, -1, "Inline", "Short body\r\n");
    Save(box, true, SAVE_SEND_LATER, 0, -1, "Mail", BodyText(3000, 'm'));
    Save(box, false, SAVE_KEEP, 0, -1, "Long", BodyText(70000, 'l'));
    box.RecordSendResult(1, 1, true);  // a failed mail part
  });
  put("mixed", mixed);
  put("purged_and_compacted", Make([](OutBox& box) {
        for (int k = 0; k < 5; ++k) Save(box, k % 2, SAVE_KEEP, 0, -1, "M" + std::to_string(k), BodyText(900 * k, 'a' + k));
        box.Purge(SetN(1u, true));
        box.Compact(nullptr);
        OutBoxRec rec;
        box.ReadRecord(0, rec);
        Save(box, false, SAVE_KEEP, rec.head, 0, "Rewritten", BodyText(2000, 'r'));
      }));
  // Damage of the kinds a crash or another version leaves.
  auto cutStore = mixed;
  cutStore.second.resize(cutStore.second.size() / 2 + 3);
  put("cut_store", cutStore);
  auto cutIndex = mixed;
  cutIndex.first.resize(cutIndex.first.size() - 5);
  put("cut_index", cutIndex);
  auto wildHeads = mixed;
  wildHeads.first[1] = '\x7F';    // a head past the end
  wildHeads.first[16] = '\x01';   // a map block
  wildHeads.first[17] = wildHeads.first[18] = wildHeads.first[19] = 0;
  wildHeads.first[32] = wildHeads.first[0];  // two records, one text
  put("wild_heads", wildHeads);
  auto older = mixed;
  for (std::size_t r = 0; r + 16 <= older.first.size(); r += 16) {
    older.first[r + 4] = static_cast<char>(older.first[r + 4] & ~0x04);  // no extended bit
    older.first[r + 12] = '\x33';
  }
  put("older_records", older);
  auto badLength = mixed;
  if (badLength.second.size() > 1536) badLength.second[1024 + 3] = '\x40';  // a head's length
  put("bad_length", badLength);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  StartRun();
  if (const char* out = std::getenv("VOREL_OUTBOX_SEEDS")) {
    WriteSeeds(out);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  RunOne(data, size);
  return 0;
}
