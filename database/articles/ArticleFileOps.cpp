// The operations of an article database on single articles and on sets of
// articles: items, summaries and stored texts, bodies, marks, deletion,
// navigation and search.
#include <algorithm>
#include <cstring>
#include <sstream>

#include "database/articles/ArticleFile.h"
#include "database/docview/ChangeList.h"
#include "database/store/StreamFile.h"
#include "foundation/StringFinder.h"
#include "foundation/TextHelpers.h"
#include "msgformat/MsgFields.h"

namespace {

constexpr char kUnreadable[] = "[Unable to read article]\tUnknown\t\t";
// Kept below the 0xFFFF that a single Read can ask for.
constexpr std::size_t kSearchSummary = 60000;
// Must spell the line start that AttachmentLine writes, because SavedFileNameOf recognises the
// line by comparing this text. If the two differ, a saved name reads back as empty.
constexpr char kAttachmentPrefix[] = "X-Attachment: ";
constexpr char kApology[] = "\r\n[Sorry.  This article's body is no longer available.]\r\n";

// Clamps instead of wrapping: 70000 becomes 65535, where a plain cast would give 4464. Loops such
// as the one in WriteNewRecord pick up the rest in later rounds.
std::uint16_t ToU16(std::size_t n) { return static_cast<std::uint16_t>(std::min<std::size_t>(n, 0xFFFF)); }

// The header line that names the saved file, as this database writes it.
std::string AttachmentLine(const std::string& path) {
  std::ostringstream out;
  MsgFields::WriteField(out, kFieldXAttachment, path);
  return out.str();
}

std::string SavedFileNote(const std::string& path) {
  return "\r\n\r\n[Saved as file: " + path + "]\r\n";
}

// Skips n bytes of a reader; false when the record ends first.
bool Skip(IStreamFile& reader, std::size_t n) {
  // The bytes are read and thrown away in pieces: n = 2500 takes reads of up to 1024, 1024 and 452
  // bytes.
  char buf[1024];
  while (n > 0) {
    const std::uint16_t got = reader.Read(buf, ToU16(std::min(n, sizeof buf)));
    if (got == 0) return false;
    n -= got;
  }
  return true;
}

}  // namespace

// ---- reading ----

std::string ArticleFile::ReadSummaryBytes(const ArticleRec& rec, std::size_t limit) {
  // Gives at most limit bytes from the start of the record, and fewer when the record ends early,
  // so callers must go by the size of the result and not by rec.summaryLength.
  std::string bytes;
  if (!dat_) return bytes;
  IStreamFile reader(*dat_, static_cast<std::int32_t>(rec.head));
  bytes.resize(std::min<std::size_t>(rec.summaryLength, limit));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::uint16_t got = reader.Read(bytes.data() + done, ToU16(bytes.size() - done));
    if (got == 0) break;
    done += got;
  }
  // Cuts off the zero bytes that resize put in but no read filled.
  bytes.resize(done);
  return bytes;
}

// The last two bytes, where the line end stands, are dropped without being looked at: 120 bytes
// read give 118 characters and a NUL. With two bytes or fewer the placeholder line is copied
// instead, NUL included, so the buffer always ends up holding a terminated text.
void ArticleFile::ReadSummary(const ArticleRec& rec, char* buffer) {
  const std::string bytes = ReadSummaryBytes(rec, kSummaryArea);
  if (bytes.size() > 2) {
    std::memcpy(buffer, bytes.data(), bytes.size() - 2);
    buffer[bytes.size() - 2] = '\0';
  } else {
    std::memcpy(buffer, kUnreadable, sizeof kUnreadable);
  }
}

PtrA<char> ArticleFile::ReadSummaryText(const ArticleRec& rec) {
  // The floor of 100 leaves room for the whole placeholder line even when rec.summaryLength is 0.
  const std::size_t size = std::max<std::size_t>(100, std::min<std::size_t>(rec.summaryLength, kSummaryArea));
  PtrA<char> text(new char[size + 1]);
  // summary_ is a scratch buffer of the object and the next call overwrites it, so the caller gets
  // a copy of its own.
  ReadSummary(rec, summary_);
  CopyStringN(text.Get(), summary_, size + 1);
  return text;
}

// One item can stand for a range of articles, such as a thread shown as one row. Pending, unread
// and marked are tested over the range, while the text, flags, date, depth and thread position
// come from article i alone. An unreadable record gives a default item.
ArticleItem ArticleFile::GetItem(std::int32_t i, std::int32_t rangeEnd) {
  ArticleRec rec;
  if (!ReadRecord(i, rec)) return ArticleItem();
  const std::int32_t end = std::min(rangeEnd, GetCount());
  const auto from = static_cast<std::uint32_t>(i);
  const auto to = static_cast<std::uint32_t>(end > i ? end : i);  // a range not above i tests i alone
  ArticleItem item(ReadSummaryText(rec));
  const std::uint16_t body = rec.GetBodyState();
  // The order sets the precedence: a pending article anywhere in the range hides a mark on i, and
  // a mark hides the body state.
  if (pending_ && pending_->AnyInRange(from, to)) {
    item.state = kItemPending;
  } else if (marked_.Contains(from) || decode_.Contains(from)) {
    item.state = kItemMarked;
  } else {
    item.state = body;
  }
  const bool first = rec.IsFirstInThread(), last = rec.IsLastInThread();
  item.threadPosition = first && last ? kItemWholeThread : first ? kItemThreadStart : kItemFollowUp;
  item.watch = watch_.Get(from);
  // The watch state of i decides for the whole range: if i is ignored, the item shows as read even
  // when later articles in the range are unread.
  item.unread = item.watch != TriSet::kIgnored && unread_.Bits().AnyInRange(from, to);
  item.marked = marked_.Bits().AnyInRange(from, to) || decode_.Bits().AnyInRange(from, to);
  item.kept = kept_.Contains(from);
  item.saved = (rec.flags & kArtSavedNote) && body == kBodyStored;
  item.depth = rec.Depth();
  item.date = rec.date;
  item.lines = rec.lines;
  return item;
}

std::uint32_t ArticleFile::GetStreamId(std::int32_t i) {
  ArticleRec rec;
  return ReadRecord(i, rec) ? rec.head : 0;
}

std::uint32_t ArticleFile::GetArticleNumber(std::int32_t i) {
  ArticleRec rec;
  return ReadRecord(i, rec) ? rec.number : 0;
}

std::string ArticleFile::GetMessageId(std::int32_t i) {
  ArticleRec rec;
  if (!ReadRecord(i, rec)) return std::string();
  return ArticleItem(ReadSummaryText(rec)).messageId;
}

std::unique_ptr<IStreamFile> ArticleFile::OpenArticleStream(std::int32_t i) {
  ArticleRec rec;
  // Without a stored body there is no stream, so a caller must test for null.
  if (!ReadRecord(i, rec) || rec.GetBodyState() != kBodyStored || !dat_) return nullptr;
  auto reader = std::make_unique<IStreamFile>(*dat_, static_cast<std::int32_t>(rec.head));
  // Leaves the reader just past the summary. The cap is the one OpenBodyWriter uses when it copies
  // the summary into a new record, so both agree on where the body starts.
  Skip(*reader, std::min<std::size_t>(rec.summaryLength, kSummaryArea));
  return reader;
}

// Receive is called once either way. A null stream with length 0 tells the reader that there is no
// body; otherwise the length counts only what follows the summary.
void ArticleFile::ReadBody(std::int32_t i, ArticleBodyReader& reader) {
  std::unique_ptr<IStreamFile> stream = OpenArticleStream(i);
  if (!stream) {
    reader.Receive(nullptr, 0);
    return;
  }
  reader.Receive(stream.get(), stream->Length() - stream->Position());
}

bool ArticleFile::IsLastInThread(std::int32_t i) {
  ArticleRec rec;
  // An unreadable record counts as the end of its thread, so a walk that asks this question stops
  // there.
  return !ReadRecord(i, rec) || rec.IsLastInThread();
}

bool ArticleFile::HasBody(std::int32_t i) {
  ArticleRec rec;
  return ReadRecord(i, rec) && rec.HasBody();
}

// A thread is a run of neighbouring articles whose ends carry the first and last bits, so the
// method walks outwards from i until it meets them. For a thread at 3 to 7 and i = 5, first
// becomes 3 and the result is 5. If i itself can't be read, first is 0 and the result is 1.
std::int32_t ArticleFile::GetThreadExtent(std::int32_t i, std::int32_t& first) {
  ArticleRec rec;
  first = 0;
  if (!ReadRecord(i, rec)) return 1;
  first = i;
  for (ArticleRec at = rec; !at.IsFirstInThread() && first > 0;) {
    // The neighbour is read before first moves, so on a failed read the extent ends at the last
    // article that could be read.
    if (!ReadRecord(first - 1, at)) break;
    --first;
  }
  std::int32_t last = i;
  for (ArticleRec at = rec; !at.IsLastInThread() && last + 1 < GetCount();) {
    if (!ReadRecord(last + 1, at)) break;
    ++last;
  }
  return last - first + 1;
}

// The search includes from itself, and a negative from starts at 0. With skipThread it starts
// after the thread: from = 5 in a thread at 3 to 7 continues at 8. When nothing is found, index
// keeps its value.
bool ArticleFile::FindNextUnread(std::int32_t from, bool skipThread, std::int32_t& index) {
  if (skipThread && from >= 0 && from < GetCount()) {
    std::int32_t first;
    const std::int32_t count = GetThreadExtent(from, first);
    from = first + count;
  }
  SetNIterator it(unread_.Bits());
  it.Restart(static_cast<std::uint32_t>(std::max(from, 0)));
  for (std::int32_t m = it.Next(); m >= 0 && m < GetCount(); m = it.Next()) {
    if (watch_.Get(static_cast<std::uint32_t>(m)) != TriSet::kIgnored) {
      index = m;
      return true;
    }
  }
  return false;
}

bool ArticleFile::FindText(const std::string& text, std::int32_t from, std::int32_t& index) {
  const StringFinder finder(text);
  // Each article costs at least one read of the store, so the search time grows with the distance
  // to the match.
  for (std::int32_t i = std::max(from, 0); i < GetCount(); ++i) {
    ArticleRec rec;
    if (!ReadRecord(i, rec)) continue;
    std::string bytes = ReadSummaryBytes(rec, kSearchSummary);
    // The line end is removed only if it is there, since a summary cut at kSearchSummary lacks it.
    if (bytes.size() >= 2 && bytes.compare(bytes.size() - 2, 2, "\r\n") == 0) bytes.resize(bytes.size() - 2);
    PtrA<char> line(new char[bytes.size() + 1]);
    std::memcpy(line.Get(), bytes.c_str(), bytes.size() + 1);
    const ArticleItem item(line);
    std::size_t at;
    if (finder.Find(item.subject, &at) || finder.Find(item.GetAuthorName().c_str(), &at)) {
      index = i;
      return true;
    }
  }
  return false;
}

SetN ArticleFile::UnreadPlain() const {
  SetN others = watch_.Watched().Bits() | marked_.Bits() | decode_.Bits();
  // The exclusive or with the common part works as a set difference: unread {1, 2, 3} and others
  // {2, 5} share {2}, which leaves {1, 3}.
  return unread_.Bits() ^ (unread_.Bits() & others);
}

GroupProps ArticleFile::GetGroupProps(bool withDefaults) const {
  GroupProps props = props_;
  if (withDefaults) props.FillDefaultSections();
  return props;
}

std::string ArticleFile::SavedFileNameOf(const ArticleRec& rec) {
  // Only this database's own line right after the summary names the file;
  // the article's headers, which come from outside, never do.
  if (!(rec.flags & kArtSavedNote) || rec.GetBodyState() != kBodyStored || !dat_) return std::string();
  IStreamFile reader(*dat_, static_cast<std::int32_t>(rec.head));
  // A record that ends within its summary has no line after it, hence no name.
  if (!Skip(reader, std::min<std::size_t>(rec.summaryLength, kSummaryArea))) return std::string();
  std::string line(kSummaryArea, '\0');
  line.resize(reader.Read(line.data(), ToU16(line.size())));
  const std::string::size_type end = line.find("\r\n");
  // A line whose end is not within the bytes read gives no name at all, rather than a path cut
  // short.
  if (end == std::string::npos) return std::string();
  line.resize(end);
  const std::size_t prefix = sizeof kAttachmentPrefix - 1;
  if (line.compare(0, prefix, kAttachmentPrefix) != 0) return std::string();
  return line.substr(prefix);
}

std::string ArticleFile::GetSavedFileName(std::int32_t i) {
  ArticleRec rec;
  return ReadRecord(i, rec) ? SavedFileNameOf(rec) : std::string();
}

// ---- marks and sets ----

SetN ArticleFile::Members(const SetN& set) const {
  // Limits a set from a caller to existing articles, which lets the loops over the result go
  // without a check against GetCount().
  SetN inside = set;
  inside.Truncate(static_cast<std::uint32_t>(GetCount()));
  return inside;
}

// unreadCount_ counts unread articles that are not ignored, so an ignored one enters the set
// without being counted. The result tells whether the set changed. dirty_ is left to the caller.
bool ArticleFile::AddUnread(std::uint32_t i) {
  if (!unread_.Add(i)) return false;
  if (watch_.Get(i) != TriSet::kIgnored) ++unreadCount_;
  return true;
}

// True means that unreadCount_ changed, not merely the set: for an ignored article the set changes
// and dirty_ is raised, yet the result is false and SetReadSet sends no notice.
bool ArticleFile::SetRead(std::int32_t i, bool read) {
  if (i < 0 || i >= GetCount()) return false;
  const auto m = static_cast<std::uint32_t>(i);
  const bool changed = read ? unread_.Remove(m) : unread_.Add(m);
  if (!changed) return false;
  dirty_ = 1;
  if (watch_.Get(m) == TriSet::kIgnored) return false;
  unreadCount_ += read ? -1 : 1;
  return true;
}

// A null set stands for all articles.
void ArticleFile::SetReadSet(const SetN* set, bool read) {
  SetN all;
  if (!set) {
    all.Fill(static_cast<std::uint32_t>(GetCount()));
    set = &all;
  }
  SetNIterator it(*set);
  for (std::int32_t m = it.Next(); m >= 0 && m < GetCount(); m = it.Next()) {
    if (SetRead(m, read)) Notify(HINT_ITEM_CHANGED, 2, m);
  }
}

// This is more than a query: the articles chosen are also entered as pending, so asking again for
// the same set doesn't retrieve them twice. RemovePending ends that state.
SetN ArticleFile::FilterForRetrieval(const SetN& set) {
  SetN wanted;
  SetNIterator it(Members(set));
  for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) {
    ArticleRec rec;
    const auto i = static_cast<std::uint32_t>(m);
    if (IsPending(i) || !ReadRecord(m, rec) || !rec.NeedsBody()) continue;
    wanted.Add(i);
    if (pending_) pending_->Add(i);
  }
  return wanted;
}

// Marking takes only articles that still need a body and are not already marked for decoding.
// Unmarking clears both kinds of mark. The result holds the articles for which something changed.
SetN ArticleFile::SetMarked(const SetN& set, bool on) {
  SetN changed;
  if (on) {
    SetN candidates;
    SetNIterator it(Members(set));
    for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) {
      ArticleRec rec;
      const auto i = static_cast<std::uint32_t>(m);
      if (!decode_.Contains(i) && ReadRecord(m, rec) && rec.NeedsBody()) candidates.Add(i);
    }
    changed = marked_.Change(candidates, true);
  } else {
    changed = marked_.Change(set, false);
    changed |= decode_.Change(set, false);
  }
  if (!changed.IsEmpty()) dirty_ = 1;
  return changed;
}

SetN ArticleFile::MarkForDecode(const SetN& set) {
  const SetN inside = Members(set);
  // An article moves from one mark to the other, so that it is not in both sets. SetMarked keeps
  // the same rule by passing over members of decode_.
  SetN changed = marked_.Change(inside, false);
  changed |= decode_.Change(inside, true);
  if (!changed.IsEmpty()) dirty_ = 1;
  return changed;
}

SetN ArticleFile::WholeThreads(const SetN& set) {
  SetN threads;
  SetNIterator it(Members(set));
  for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) {
    // An earlier member of the same thread has already brought this one in, so the thread isn't
    // walked again.
    if (threads.Contains(static_cast<std::uint32_t>(m))) continue;
    std::int32_t first;
    const std::int32_t count = GetThreadExtent(m, first);
    for (std::int32_t k = first; k < first + count; ++k) threads.Add(static_cast<std::uint32_t>(k));
  }
  return threads;
}

SetN ArticleFile::SetThreadWatch(const SetN& set, std::uint16_t state) {
  const SetN threads = WholeThreads(set);
  // Watching a thread also marks its articles that need a body; any other state takes the marks
  // away.
  SetN changed = SetMarked(threads, state == TriSet::kWatched);
  changed |= watch_.SetMany(threads, state);
  // Ignored articles don't count as unread, so a change of many watch states at once can shift the
  // count in either direction.
  RecountUnread();
  if (!changed.IsEmpty()) dirty_ = 1;
  return changed;
}

SetN ArticleFile::SetKept(const SetN& set, bool on) {
  SetN changed = kept_.Change(Members(set), on);
  if (!changed.IsEmpty()) dirty_ = 1;
  return changed;
}

void ArticleFile::SetGroupProps(const GroupProps& props) {
  dirty_ = 1;
  props_ = props;
  Flush();
}

// ---- deleting ----

bool ArticleFile::DeleteArticles(const SetN& set) {
  // Compacts the records in place, with article i in slot i + 1. Deleting article 1 of 0 to 3
  // moves articles 2 and 3 to slots 2 and 3, and changes maps 0 to 0, 2 to 1 and 3 to 2. Kept and
  // pending articles stay even if the set names them.
  const std::int32_t n = GetCount();
  if (n == 0) return false;
  std::vector<ArticleRec> records(static_cast<std::size_t>(n) + 1);
  if (!ReadAllRecords(records.data())) idx_->ReadFailed();
  ChangeList changes(static_cast<std::uint32_t>(n));
  std::int32_t stayed = 0;
  std::vector<std::uint32_t> removed;
  for (std::int32_t i = 0; i < n; ++i) {
    const auto m = static_cast<std::uint32_t>(i);
    ArticleRec rec = records[i + 1];
    if (!set.Contains(m) || kept_.Contains(m) || IsPending(m)) {
      records[stayed + 1] = rec;
      changes.Set(i, stayed++);
      continue;
    }
    removed.push_back(rec.head);
    // The thread ends are handed on to the survivors. If 4 and 5 go from a thread 4 to 6, the
    // first bit passes from 4 to 5 and, in the next round, from 5 to 6. When a whole thread goes,
    // the bits land on neighbours that already begin or end their own threads.
    if (rec.IsFirstInThread() && i + 1 < n) records[i + 2].threadBits |= kThreadFirst;
    if (rec.IsLastInThread() && stayed > 0) records[stayed].threadBits |= kThreadLast;
  }
  if (removed.empty()) return false;
  // Freed only once the index that no longer names them is on the disk.
  for (std::uint32_t head : removed) FreeRecordAfterCommit(head);
  RewriteIndex(records.data(), n, static_cast<std::int32_t>(removed.size()), changes);
  return true;
}

// ---- bodies ----

std::uint32_t ArticleFile::WriteNewRecord(const std::string& bytes) {
  OStreamFile writer(*dat_);
  for (std::size_t done = 0; done < bytes.size();) {
    const std::uint16_t n = ToU16(bytes.size() - done);
    writer.Write(bytes.data() + done, n);
    done += n;
  }
  // The writer is closed before its head is taken for the index.
  writer.Close();
  return static_cast<std::uint32_t>(writer.Head());
}

void ArticleFile::ReplaceRecordInPlace(std::int32_t i, ArticleRec& rec, std::uint32_t oldHead) {
  // The new record and the maps that call its blocks used reach the disk
  // before the index names it, and the old one goes only after.  The old
  // blocks are free on disk from the next flush of the maps.
  dat_->Flush();
  idx_->Write(i + 1, rec);
  if (!idx_->Sync()) idx_->WriteFailed();
  // An oldHead of 0 means there was no old record. Equal heads must not be deleted, as that would
  // free the record the index has just named.
  if (oldHead != 0 && oldHead != rec.head) StreamFile::Delete(*dat_, static_cast<std::int32_t>(oldHead));
}

// The writer returned already holds the summary, so the caller adds only what follows it and then
// hands the writer to StoreBody or AbortBody. The index isn't touched until then.
std::unique_ptr<OStreamFile> ArticleFile::OpenBodyWriter(std::int32_t i) {
  ArticleRec rec;
  if (!ReadRecord(i, rec) || !dat_) return nullptr;
  const std::string summary = ReadSummaryBytes(rec, kSummaryArea);
  std::string start = summary;
  // The line must come right after the summary, the one place where SavedFileNameOf looks. This
  // way the file name survives when the body is stored again.
  if (rec.flags & kArtSavedNote) start += AttachmentLine(SavedFileNameOf(rec));
  // A new record: the stored one stays readable, and whole, until the new
  // one replaces it.
  auto writer = std::make_unique<OStreamFile>(*dat_);
  writer->Write(start.data(), ToU16(start.size()));
  return writer;
}

// A null writer reports that no body came. Then a header-only article becomes unavailable, one
// with a saved note gets the note rewritten with an apology, and any other keeps its state. With a
// writer, the new record replaces the old one and the article becomes unread.
void ArticleFile::StoreBody(std::int32_t i, std::unique_ptr<OStreamFile> writer) {
  ArticleRec rec;
  if (!ReadRecord(i, rec)) {
    if (writer) writer->Abandon();
    return;
  }
  const auto m = static_cast<std::uint32_t>(i);
  dirty_ = 1;
  RemovePending(m);
  if (writer) {
    writer->Close();
    const std::uint32_t oldHead = rec.head;
    rec.head = static_cast<std::uint32_t>(writer->Head());
    rec.SetBodyState(kBodyStored);
    if (rec.flags & kArtSavedNote) rec.flags |= kArtBodyRestored;
    ReplaceRecordInPlace(i, rec, oldHead);
    marked_.Remove(m);
    decode_.Remove(m);
    AddUnread(m);
    return;
  }
  marked_.Remove(m);
  decode_.Remove(m);
  if (rec.GetBodyState() != kBodyHeaderOnly) {
    // Both marks are already gone, so marksKept here serves to keep the article from being made
    // unread again.
    if (rec.flags & kArtSavedNote) ReplaceWithSavedNote(i, SavedFileNameOf(rec), true, true);
    return;
  }
  rec.SetBodyState(kBodyUnavailable);
  // The head stays the same, so the index entry alone is written and no record is replaced.
  idx_->Write(i + 1, rec);
}

void ArticleFile::AbortBody(std::int32_t i, std::unique_ptr<OStreamFile> writer) {
  dirty_ = 1;
  if (i >= 0) RemovePending(static_cast<std::uint32_t>(i));
  // The stored record was never touched: dropping the new one restores the
  // article's previous text.
  if (writer) writer->Abandon();
}

// The new record is the summary, the attachment line, the visible note and, on request, the
// apology. With marksKept the unread state is left alone as well.
void ArticleFile::ReplaceWithSavedNote(std::int32_t i, const std::string& path, bool marksKept,
                                       bool apology) {
  ArticleRec rec;
  if (!ReadRecord(i, rec)) return;
  const auto m = static_cast<std::uint32_t>(i);
  dirty_ = 1;
  RemovePending(m);
  if (!marksKept) {
    marked_.Remove(m);
    decode_.Remove(m);
  }
  // Without a path there is no note to write: the pending state and marks are settled, but the
  // stored text stays.
  if (path.empty()) return;
  std::string bytes = ReadSummaryBytes(rec, kSummaryArea) + AttachmentLine(path) + SavedFileNote(path);
  if (apology) bytes += kApology;
  const std::uint32_t oldHead = rec.head;
  rec.head = WriteNewRecord(bytes);
  rec.SetBodyState(kBodyStored);
  // The record now holds the note in place of a body, so it no longer counts as restored.
  rec.flags = static_cast<std::uint16_t>((rec.flags | kArtSavedNote) & ~kArtBodyRestored);
  ReplaceRecordInPlace(i, rec, oldHead);
  if (!marksKept) AddUnread(m);
}

void ArticleFile::RewriteHeaderOnly(std::int32_t i, bool keepRestoredBody) {
  ArticleRec rec;
  if (!ReadRecord(i, rec)) return;
  dirty_ = 1;
  const bool keep = keepRestoredBody && (rec.flags & kArtBodyRestored);
  rec.flags = static_cast<std::uint16_t>(rec.flags & ~(kArtBodyRestored | kArtSavedNote));
  if (keep) {
    // The restored body stays where it is; only the flags tying it to the saved file are dropped.
    idx_->Write(i + 1, rec);
    return;
  }
  rec.summaryLength = std::min<std::uint16_t>(rec.summaryLength, kSummaryArea);
  const std::uint32_t oldHead = rec.head;
  // The summary is read through the old head before the assignment replaces it.
  rec.head = WriteNewRecord(ReadSummaryBytes(rec, kSummaryArea));
  rec.SetBodyState(kBodyHeaderOnly);
  ReplaceRecordInPlace(i, rec, oldHead);
}

// Writes the shorter record but changes only rec in memory. The caller must put rec into the index
// and then free oldHead, in that order. False means nothing was written.
bool ArticleFile::DeleteBodyInto(ArticleRec& rec, std::uint32_t& oldHead) {
  if (rec.IsSavedNoteOnly() || !dat_) return false;
  rec.summaryLength = std::min<std::uint16_t>(rec.summaryLength, kSummaryArea);
  std::string bytes = ReadSummaryBytes(rec, kSummaryArea);
  if (rec.flags & kArtSavedNote) {
    // The path has to be read while rec still names the old record. The body state is left alone
    // in this branch, because SavedFileNameOf accepts only kBodyStored.
    const std::string path = SavedFileNameOf(rec);
    bytes += AttachmentLine(path) + SavedFileNote(path);
  } else {
    rec.SetBodyState(kBodyHeaderOnly);
  }
  rec.flags = static_cast<std::uint16_t>(rec.flags & ~kArtBodyRestored);
  oldHead = rec.head;
  rec.head = WriteNewRecord(bytes);
  return true;
}

bool ArticleFile::DeleteBodyOfRecord(ArticleRec& rec, std::int32_t /*i*/) {
  std::uint32_t oldHead = 0;
  if (!DeleteBodyInto(rec, oldHead)) return false;
  dirty_ = 1;
  // Unlike DeleteBody, this leaves writing rec to the caller, so the old record is only queued
  // until the index is committed.
  FreeRecordAfterCommit(oldHead);
  return true;
}

bool ArticleFile::DeleteBody(std::int32_t i) {
  ArticleRec rec;
  if (!ReadRecord(i, rec)) return false;
  const auto m = static_cast<std::uint32_t>(i);
  // Kept articles, those awaiting retrieval and those without a body are refused.
  if (kept_.Contains(m) || IsPending(m) || !rec.HasBody()) return false;
  std::uint32_t oldHead = 0;
  if (!DeleteBodyInto(rec, oldHead)) return false;
  dirty_ = 1;
  ReplaceRecordInPlace(i, rec, oldHead);
  return true;
}

void ArticleFile::WriteAttachmentLine(std::int32_t i, OStreamFile& writer, bool withNote) {
  const std::string path = GetSavedFileName(i);
  std::string bytes = AttachmentLine(path);
  if (withNote) bytes += SavedFileNote(path);
  writer.Write(bytes.data(), ToU16(bytes.size()));
}

void ArticleFile::FlushStore() {
  if (dat_) StreamFile::Flush(*dat_);
}
