/*
 * Turns an index into a message: the index record gives the head block, and the text opened at
 * that head is scanned for header fields and body. ReadRecord checks the range for the methods
 * built on it, which then do nothing or return an empty item, null or false. The stored records
 * know nothing of a running send, so listing an item also consults the two in-memory sending sets.
 */
#include "messages/OutBox.h"

#include "database/text/TextBuf.h"
#include "database/text/TextBufStream.h"
#include "foundation/ScopeObjects.h"
#include "foundation/StringFinder.h"
#include "msgformat/MSGScanner.h"
#include "msgformat/MsgFields.h"
#include "messages/OutBoxHost.h"

namespace {

constexpr std::uint16_t kOpenTextReserve = 2048;

bool Contains(const StringFinder& finder, const std::string& text) {
  std::size_t offset = 0;
  return finder.Find(text.data(), text.size(), &offset) != 0;
}

}  // namespace

OutBox::OutBox() : index_(OutBoxFiles::IndexPath()), store_(OutBoxFiles::StorePath()) {
  if (!index_.IsOpen()) index_.WriteFailed();
}

// The count has to be read while the index is open, and the files are removed only after both have
// been closed.
OutBox::~OutBox() {
  const bool empty = index_.GetCount() == 0;
  try {
    store_.Close();
  } catch (...) {
    // Only the trimmed maps of a store that is about to go or be reopened.
  }
  index_.Close();
  if (empty) OutBoxFiles::RemoveFiles();
}

bool OutBox::ReadRecord(std::int32_t i, OutBoxRec& rec) {
  return IsValidIndex(i) && index_.Read(i, rec);
}

// Has no range check of its own: the caller passes an index it has already found, and a failed
// read raises the file error.
OutBoxRec OutBox::RecordAt(std::int32_t i) {
  OutBoxRec rec;
  if (!index_.Read(i, rec)) index_.ReadFailed();
  return rec;
}

void OutBox::WriteRecord(std::int32_t i, const OutBoxRec& rec) { index_.Write(i, rec); }

std::unique_ptr<OutBoxText> OutBox::OpenText(std::int32_t i) {
  OutBoxRec rec;
  if (!ReadRecord(i, rec)) return nullptr;
  return std::make_unique<OutBoxText>(store_, static_cast<std::int32_t>(rec.head));
}

// The whole record is read and written back, so its head and flags survive the new time.
void OutBox::SetRecordTime(std::int32_t i, std::uint32_t time) {
  OutBoxRec rec;
  if (!ReadRecord(i, rec)) return;
  rec.time = time;
  WriteRecord(i, rec);
  Notify(HINT_ITEM_CHANGED, i);
}

// An empty outbox counts as success without touching the file.
bool OutBox::ReadAllRecords(std::vector<OutBoxRec>& records) {
  records.assign(static_cast<std::size_t>(GetCount()), OutBoxRec{});
  return records.empty() || index_.ReadAll(0, records.data());
}

bool OutBox::IsSending(std::int32_t i) const {
  if (i < 0) return false;
  const auto m = static_cast<std::uint32_t>(i);
  return mailing_.Contains(m) || posting_.Contains(m);
}

bool OutBox::IsOpenInWindow(std::uint32_t head) const {
  OutBoxHost* host = GetOutBoxHost();
  return head != 0 && host && host->IsMsgWinOpen(head);
}

OutBoxItem OutBox::GetItem(std::int32_t i) {
  OutBoxItem item;
  OutBoxRec rec;
  if (!ReadRecord(i, rec)) return item;
  OutBoxText text(store_, static_cast<std::int32_t>(rec.head));
  MSGScanner scanner(text.Stream());
  const std::uint16_t destination = rec.IsEmail() ? std::uint16_t{kFieldTo} : std::uint16_t{kFieldNewsgroups};
  // Only header lines matter here, so the scan stops at the body. Should a field occur twice, the
  // later value replaces the earlier one.
  for (;;) {
    const std::uint16_t field = scanner.NextField();
    if (field == kFieldBody || field == kFieldEof) break;
    if (field == kFieldSubject) item.subject = scanner.ReadValue();
    if (field == destination) item.destination = scanner.ReadValue();
  }
  item.time = rec.time;
  // A running send hides the stored state: a queued record (1) is listed as 3 while its index is
  // in either set.
  item.state = IsSending(i) ? std::uint16_t{OUTBOX_SENDING} : rec.State();
  item.failed = rec.Has(kOutBoxFailed) ? 1 : 0;
  return item;
}

bool OutBox::ReadMessage(std::int32_t i, MsgFields& fields, std::ostream& out, int mode) {
  std::unique_ptr<OutBoxText> text = OpenText(i);
  if (!text) return false;
  MSGScanner scanner(text->Stream());
  // The fields come first because the body follows them on the same stream.
  scanner.ReadFields(fields);
  scanner.CopyBody(out, mode);
  return true;
}

void OutBox::OpenMessage(std::int32_t i) {
  OutBoxRec rec;
  if (!ReadRecord(i, rec)) return;
  HourGlass wait;
  auto fields = std::make_unique<MsgFields>();
  auto text = std::make_unique<TextBuf>(kOpenTextReserve);
  {
    // The stream's scope ends before the modified flag is cleared, so filling the buffer does not
    // count as an edit by the user.
    OTextBufStream out(*text);
    ReadMessage(i, *fields, out, MSGMODE_BODY);
  }
  text->SetModified(false);
  if (OutBoxHost* host = GetOutBoxHost()) {
    host->OpenOrActivate(rec.head, i, rec.IsEmail(), std::move(fields), std::move(text));
  }
}

// A negative start means 0, and a start past the end gives -1. Each step opens and scans one
// stored text, so a long search costs file reads.
std::int32_t OutBox::FindNext(const std::string& text, std::int32_t from) {
  const StringFinder finder(text);
  for (std::int32_t i = from < 0 ? 0 : from; i < GetCount(); ++i) {
    const OutBoxItem item = GetItem(i);
    if (Contains(finder, item.subject) || Contains(finder, item.destination)) return i;
  }
  return -1;
}

OutBoxStoreStats OutBox::GetStoreStats() {
  OutBoxStoreStats stats;
  store_.GetStats(stats.fileSize, stats.usedBytes, stats.neededBytes);
  return stats;
}

Document* OutBoxIndexEntry::Create(DocMgr&, const DocId&) { return new OutBox(); }
