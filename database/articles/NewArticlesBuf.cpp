/*
 * Builds article records from server reply lines, each record tied to a batched summary line and a
 * list of reference hashes. An overview line describes a whole article, so one call parses it,
 * rejects an already stored identity and appends the record. A header series works in passes: the
 * subject pass takes the positions, later passes find them by article number, and the references
 * pass completes the record. Stored articles must be registered before the lines arrive, because
 * duplicates are recognised only against that table. DropIncomplete comes last, flushing the
 * summaries and closing the gaps.
 */
#include "database/articles/NewArticlesBuf.h"
#include "database/articles/NewArticlesBufX.h"

#include <algorithm>
#include <cstring>

#include "database/articles/ArticleHashes.h"
#include "database/store/BlkFile.h"
#include "database/store/StreamFile.h"
#include "foundation/TextHelpers.h"
#include "msgformat/DateHeader.h"

namespace {

constexpr std::size_t kSummaryFieldMax = 1000;
constexpr std::uint16_t kMaxLineCount = 65535;

// A value as the summary line can hold it: the line's separators become
// blanks.
void CleanInto(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& c : out) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
}

// The value as the summary line can hold it, copied into `room` only when
// it holds a line break (a field holds no tab: the tab ends it).
std::string_view CleanField(std::string_view text, std::string& room) {
  // The result points into `text` or into `room`, so it is valid only while both stay unchanged.
  // Fields used together therefore need separate rooms.
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      CleanInto(text, room);
      return room;
    }
  }
  return text;
}

std::string Clean(std::string_view text) {
  std::string out;
  CleanInto(text, out);
  return out;
}

// Appends "%.1000s" of a clean value.
char* AppendField(char* out, std::string_view text) {
  // The cut keeps four fields within kSummaryMax: a subject of 1,200 bytes loses its last 200.
  const std::size_t n = std::min(text.size(), kSummaryFieldMax);
  if (n > 0) std::memcpy(out, text.data(), n);  // an empty view may hold no pointer
  return out + n;
}

// A field of an overview line: up to the next tab, which is cut off; the
// last field runs to the end of the line, and fields past it are empty.
std::string_view NextField(std::string_view& rest) {
  const std::string_view::size_type tab = rest.find('\t');
  // Without a tab, substr(0, npos) takes all that is left. "12\tHi" gives "12", then "Hi", then
  // empty fields.
  std::string_view field = rest.substr(0, tab);
  rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  return field;
}

std::uint16_t ParseLineCount(std::string_view text) {
  std::uint32_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Clamping at each digit keeps the product far below the 32-bit limit, and a count that
    // reached 65535 stays there. "70000" gives 65535, "12 lines" gives 12.
    n = std::min<std::uint32_t>(n * 10 + static_cast<std::uint32_t>(c - '0'), kMaxLineCount);
  }
  return static_cast<std::uint16_t>(n);
}

std::int32_t DateSeconds(std::string_view text) { return HeaderDateSeconds(text); }

// The longest summary line: four fields of 1,000 bytes, three tabs, CR LF.
constexpr std::size_t kSummaryMax = 4 * kSummaryFieldMax + 5;

}  // namespace

std::uint32_t ParseArticleNumber(std::string_view text) {
  // Ten digits are enough for 2147483647. Longer text is refused even when it only has leading
  // zeros.
  if (text.empty() || text.size() > 10) return 0;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  // 2147483648 also has ten digits and passes the length check, so the range is tested here.
  return n >= 1 && n <= 0x7FFFFFFF ? static_cast<std::uint32_t>(n) : 0;
}

// ---- ArticleIdTable ----

void ArticleIdTable::Register(const ArticleRec& rec) {
  if (rec.IsCurrentLayout()) {
    table_.Insert(FastHashTable<Node>::BucketOf(static_cast<std::uint32_t>(rec.messageIdHash),
                                                static_cast<std::uint32_t>(rec.subjectHash),
                                                kIntakeBuckets),
                  Node{rec.messageIdHash, rec.subjectHash, 0});
    return;
  }
  // Lets Find skip the lookup by number while the table has no such keys.
  numberKeys_ = true;
  const auto number = static_cast<std::int32_t>(rec.number);
  table_.Insert(FastHashTable<Node>::BucketOf(rec.number, 0, kIntakeBuckets), Node{number, 0, 0});
}

ArticleIdTable::Node* ArticleIdTable::FindKey(std::int32_t key1, std::int32_t key2) const {
  // A fetch into an empty group looks up nothing.
  if (table_.Count() == 0) return nullptr;
  // The bucket must come from the same two values that Register used. A number key therefore
  // passes 0 as its second value in both places.
  const std::uint32_t bucket = FastHashTable<Node>::BucketOf(
      static_cast<std::uint32_t>(key1), static_cast<std::uint32_t>(key2), kIntakeBuckets);
  return table_.Find(bucket, [&](const Node& n) { return n.key1 == key1 && n.key2 == key2; });
}

ArticleIdTable::Node* ArticleIdTable::Find(std::int32_t messageIdHash, std::int32_t subjectHash,
                                           std::uint32_t number) const {
  Node* node = FindKey(messageIdHash, subjectHash);
  // The hash pair has precedence; the number is tried only for articles stored under the older
  // layout.
  if (!node && numberKeys_ && number != 0) node = FindKey(static_cast<std::int32_t>(number), 0);
  return node;
}

bool ArticleIdTable::MarkSeen(std::int32_t messageIdHash, std::int32_t subjectHash,
                              std::uint32_t number) {
  Node* node = Find(messageIdHash, subjectHash, number);
  if (!node) return false;
  node->seen = 1;
  return true;
}

bool ArticleIdTable::IsSeen(const ArticleRec& rec) const {
  // Looks only under the kind of key that Register chose for this record, so a number key cannot
  // answer for a current-layout record.
  const Node* node = rec.IsCurrentLayout() ? FindKey(rec.messageIdHash, rec.subjectHash)
                                           : FindKey(static_cast<std::int32_t>(rec.number), 0);
  return node && node->seen;
}

// ---- NewArticlesBufX ----

NewArticlesBufX::NewArticlesBufX(std::int32_t maxCount, std::uint32_t capacity, BlkFile& store)
    : maxCount_(std::max(maxCount, 0)),
      records_(std::max<std::uint32_t>(capacity, static_cast<std::uint32_t>(std::max(maxCount, 0)) + 1)),
      references_(records_.Count()),
      store_(&store),
      summaries_(store),
      ids_(tablePool_),
      positions_(tablePool_, kIntakeBuckets) {
  // New records of both intake paths start as copies of this template, so the layout flag and
  // thread bits are set once.
  template_.flags = kArtLayoutCurrent;
  template_.threadBits = kThreadUnreadWork;
}

void NewArticlesBufX::RegisterStored(const ArticleRec* records, std::int32_t n) {
  for (std::int32_t k = 0; k < n; ++k) ids_.Register(records[k]);
}

void NewArticlesBufX::RaiseHighest(std::uint32_t number) {
  highest_ = std::max(highest_, static_cast<std::int32_t>(number));
}

const char* NewArticlesBufX::Pool(const std::string& text) { return textPool_.StrDup(text.c_str()); }

void NewArticlesBufX::KeepReferences(std::int32_t position, const ParsedReferences& refs) {
  references_[static_cast<std::size_t>(position)] = References{};
  if (refs.count == 0) return;
  // The hashes are copied because the caller's ParsedReferences is reused for the next line. The
  // copy lives until FreeReferencePool.
  auto* copy = static_cast<std::int32_t*>(refPool_.Alloc(refs.count * sizeof(std::int32_t)));
  std::copy(refs.hashes, refs.hashes + refs.count, copy);
  references_[static_cast<std::size_t>(position)] = {copy, static_cast<std::uint16_t>(refs.count)};
}

const std::int32_t* NewArticlesBufX::ReferenceHashes(std::int32_t position, std::uint16_t& count) const {
  // A position outside 1 ... count gives null and a count of 0, as does a record without
  // references.
  count = 0;
  if (position < 1 || position > count_) return nullptr;
  const References& refs = references_[static_cast<std::size_t>(position)];
  count = refs.count;
  return refs.hashes;
}

void NewArticlesBufX::StoreSummary(ArticleRec& rec, std::string_view subject,
                                   std::string_view author, std::string_view messageId,
                                   std::string_view referenceList) {
  if (summary_.size() < kSummaryMax) summary_.resize(kSummaryMax);
  char* out = summary_.data();
  out = AppendField(out, subject);
  *out++ = '\t';
  out = AppendField(out, author);
  *out++ = '\t';
  out = AppendField(out, messageId);
  *out++ = '\t';
  out = AppendField(out, referenceList);
  *out++ = '\r';
  *out++ = '\n';
  // At most 4,005 bytes, so the length fits 16 bits. It is at least 5 for the separators, which
  // lets a summaryLength of 0 mean that a record is not complete.
  const auto length = static_cast<std::uint16_t>(out - summary_.data());
  rec.head = static_cast<std::uint32_t>(summaries_.Add(summary_.data(), length));
  rec.summaryLength = length;
}

void NewArticlesBufX::WriteSummaries() { summaries_.Flush(); }

void NewArticlesBufX::AddOverviewLine(std::string_view line) {
  // Set before any return, so even a skipped line tells DropIncomplete that this was an overview
  // fetch.
  overview_ = true;
  if (count_ >= maxCount_) return;
  std::string_view rest = line;
  const std::uint32_t number = ParseArticleNumber(NextField(rest));
  if (number == 0) return;
  // Raised before the duplicate check, so articles already stored count towards the highest number
  // too.
  RaiseHighest(number);
  // The working texts keep their room from line to line.
  const std::string_view subject = TrimTrailingBlanks(CleanField(NextField(rest), subject_));
  const std::string_view author = CleanField(NextField(rest), author_);
  const std::string_view date = NextField(rest);
  const std::string_view messageId = TrimTrailingBlanks(CleanField(NextField(rest), messageId_));

  ArticleRec rec = template_;
  rec.number = number;
  // A follow-up repeats the subject of an article just before it.
  rec.subjectHash = HashSubject(subject, &subjectHashes_);
  // Entered in the cache of ids for the References of later replies.
  rec.messageIdHash = idHashes_.Hash(messageId);
  // The record is still a local copy here, so a duplicate leaves nothing to undo.
  if (ids_.MarkSeen(rec.messageIdHash, rec.subjectHash, number)) return;
  rec.date = DateSeconds(date);

  ParseReferences(NextField(rest), refs_, &idHashes_);
  // The value is unused, but the field must be consumed for the next call to reach the line count.
  NextField(rest);  // bytes
  rec.lines = ParseLineCount(NextField(rest));

  StoreSummary(rec, subject, author, messageId, refs_.List());
  const std::int32_t position = count_ + 1;
  records_[position] = rec;
  KeepReferences(position, refs_);
  // Raised last, when the record, its summary and its references are in place.
  count_ = position;
}

void NewArticlesBufX::SplitHeaderLine(std::string_view line, std::uint32_t& number,
                                      std::string& value) const {
  // Splits at the first blank only: "512 Re: hi" gives 512 and "Re: hi". A line without a blank
  // gives number 0 and an empty value.
  const std::string_view::size_type blank = line.find(' ');
  number = 0;
  value.clear();
  if (blank == std::string_view::npos) return;
  number = ParseArticleNumber(line.substr(0, blank));
  std::string_view text = line.substr(blank + 1);
  // The placeholder for an absent header leaves the value empty.
  if (text != "(none)") value = Clean(text);
}

std::int32_t NewArticlesBufX::FindByNumber(std::uint32_t number) {
  if (number == 0) return 0;
  std::int32_t found = 0;
  // A pass usually lists articles in the order of the subject pass, so the cursor is tried before
  // the table. With 10, 11 and 13 at positions 1 to 3, finding 11 moves the cursor to 3, where 13
  // matches at once. A line for 10 then goes through the table. The result 0 means not found, and
  // RewindCursor prepares the next pass.
  if (cursor_ >= 1 && cursor_ <= count_ && records_[cursor_].number == number) {
    found = cursor_;
  } else {
    const NumberPosition* hit =
        positions_.Find(FastHashTable<NumberPosition>::BucketOf(number, kIntakeBuckets),
                        [&](const NumberPosition& p) { return p.number == number; });
    if (hit) found = hit->position;
  }
  if (found) cursor_ = found + 1;
  return found;
}

void NewArticlesBufX::AddSubjectLine(std::string_view line) {
  if (count_ >= maxCount_) return;
  std::uint32_t number;
  std::string value;
  SplitHeaderLine(line, number, value);
  const std::int32_t position = count_ + 1;
  // Written before the number is checked. A line with a bad number does not raise count_, so the
  // next line overwrites this slot.
  records_[position] = template_;
  records_[position].number = number;
  RaiseHighest(number);
  if (number == 0) return;
  // Only an XHDR series needs the pending texts.
  if (pending_.empty()) pending_.resize(records_.Count());
  pending_[static_cast<std::size_t>(position)] = Pending{nullptr, nullptr, Pool(value)};
  references_[static_cast<std::size_t>(position)] = References{};
  const std::uint32_t bucket = FastHashTable<NumberPosition>::BucketOf(number, kIntakeBuckets);
  // A number listed twice takes two positions; the table keeps the first, and the second is found
  // only when the cursor stands on it.
  if (!positions_.Find(bucket, [&](const NumberPosition& p) { return p.number == number; })) {
    positions_.Insert(bucket, NumberPosition{number, position});
  }
  count_ = position;
}

void NewArticlesBufX::AddFromLine(std::string_view line) {
  std::uint32_t number;
  std::string value;
  SplitHeaderLine(line, number, value);
  // A number that the subject pass did not enter is ignored; the later passes add no records.
  if (std::int32_t p = FindByNumber(number)) PendingAt(p).author = Pool(value);
}

void NewArticlesBufX::AddLinesLine(std::string_view line) {
  std::uint32_t number;
  std::string value;
  SplitHeaderLine(line, number, value);
  // Stored in the record directly, since the line count is not part of the summary line and need
  // not wait for the references pass.
  if (std::int32_t p = FindByNumber(number)) records_[p].lines = ParseLineCount(value);
}

void NewArticlesBufX::AddDateLine(std::string_view line) {
  std::uint32_t number;
  std::string value;
  SplitHeaderLine(line, number, value);
  if (std::int32_t p = FindByNumber(number)) records_[p].date = DateSeconds(value);
}

void NewArticlesBufX::AddMessageIdLine(std::string_view line) {
  std::uint32_t number;
  std::string value;
  SplitHeaderLine(line, number, value);
  if (std::int32_t p = FindByNumber(number)) PendingAt(p).messageId = Pool(value);
}

void NewArticlesBufX::AddReferencesLine(std::string_view line) {
  std::uint32_t number;
  std::string value;
  SplitHeaderLine(line, number, value);
  const std::int32_t p = FindByNumber(number);
  if (!p) return;
  ArticleRec& rec = records_[p];
  const Pending& texts = PendingAt(p);
  // A null text means that its pass brought no line for this article. A nonzero length means the
  // record is already complete, so a repeated line cannot store a second summary.
  if (rec.summaryLength != 0 || !texts.subject || !texts.author || !texts.messageId) return;
  const std::string_view subject = TrimTrailingBlanks(std::string_view(texts.subject));
  const std::string_view messageId = TrimTrailingBlanks(std::string_view(texts.messageId));
  rec.subjectHash = HashSubject(subject);
  rec.messageIdHash = HashMessageId(messageId);
  // A duplicate keeps summaryLength 0, which makes DropIncomplete remove it.
  if (ids_.MarkSeen(rec.messageIdHash, rec.subjectHash, rec.number)) return;
  // An article without references arrives with an empty value and is still completed here.
  ParseReferences(value, refs_);
  KeepReferences(p, refs_);
  StoreSummary(rec, subject, texts.author, messageId, refs_.List());
}

void NewArticlesBufX::DropIncomplete() {
  // Needed for both kinds of fetch, so it comes before the return for overview records, which are
  // complete once appended.
  WriteSummaries();
  if (overview_) return;
  std::int32_t kept = 0;
  for (std::int32_t p = 1; p <= count_; ++p) {
    if (records_[p].summaryLength == 0) continue;
    // `kept` never passes `p`, so no unread record is overwritten. The three arrays move together:
    // if position 2 of 3 is incomplete, 3 moves to 2 and the count becomes 2. positions_ keeps the
    // old positions, so no header pass may follow.
    ++kept;
    records_[kept] = records_[p];
    PendingAt(kept) = PendingAt(p);
    references_[static_cast<std::size_t>(kept)] = references_[static_cast<std::size_t>(p)];
  }
  count_ = kept;
}

void NewArticlesBufX::AddAvailableNumber(std::string_view line) {
  // Created by the first line even if that holds no valid number, so HasAvailableNumbers tells a
  // list that came from one that did not.
  if (!available_) available_ = std::make_unique<FastHashTable<ArticleNum>>(tablePool_, kIntakeBuckets);
  const std::string_view::size_type end = line.find_first_of(" \t");
  const std::uint32_t number = ParseArticleNumber(line.substr(0, end));
  if (number == 0) return;
  available_->Insert(FastHashTable<ArticleNum>::BucketOf(number, kIntakeBuckets), ArticleNum{number});
}

bool NewArticlesBufX::IsAvailable(std::uint32_t number) const {
  // Without a list each number gives false, so a caller must ask HasAvailableNumbers before taking
  // that as absence.
  if (!available_) return false;
  return available_->Find(FastHashTable<ArticleNum>::BucketOf(number, kIntakeBuckets),
                          [&](const ArticleNum& a) { return a.number == number; }) != nullptr;
}

void NewArticlesBufX::FreeTextPool() {
  // Cleared before the pool goes, so that no entry points into freed memory.
  for (Pending& p : pending_) p = Pending{};
  textPool_.FreeAll();
}

void NewArticlesBufX::FreeReferencePool() {
  // Afterwards ReferenceHashes gives null and a count of 0 for each record.
  for (References& r : references_) r = References{};
  refPool_.FreeAll();
}

// ---- NewArticlesBuf ----

NewArticlesBuf::NewArticlesBuf(std::int32_t serverFirst, std::int32_t firstToFetch,
                               std::int32_t maxCount, std::uint32_t capacity, BlkFile& store,
                               bool numberList)
    : serverFirst_(serverFirst),
      firstToFetch_(firstToFetch),
      x_(std::make_unique<NewArticlesBufX>(maxCount, capacity, store)),
      numberList_(numberList) {}

// Defined here because deleting through the unique_ptr needs the complete NewArticlesBufX, which
// the public header only declares.
NewArticlesBuf::~NewArticlesBuf() = default;

void NewArticlesBuf::RewindCursor() { x_->RewindCursor(); }

bool NewArticlesBuf::TakePiece(bool complete) {
  // For flags false, false, true the answers are true, false, false, and the next line starts
  // afresh. All Add operations share this state.
  const bool first = !inContinuation_;
  inContinuation_ = !complete;
  return first;
}

void NewArticlesBuf::AddOverviewLine(std::string_view line, bool complete) {
  // TakePiece must see dropped pieces too, as the last one ends the continuation.
  if (TakePiece(complete)) x_->AddOverviewLine(line);
}

void NewArticlesBuf::AddSubjectLine(std::string_view line, bool complete) {
  if (TakePiece(complete)) x_->AddSubjectLine(line);
}

void NewArticlesBuf::AddFromLine(std::string_view line, bool complete) {
  if (TakePiece(complete)) x_->AddFromLine(line);
}

void NewArticlesBuf::AddLinesLine(std::string_view line, bool complete) {
  if (TakePiece(complete)) x_->AddLinesLine(line);
}

void NewArticlesBuf::AddDateLine(std::string_view line, bool complete) {
  if (TakePiece(complete)) x_->AddDateLine(line);
}

void NewArticlesBuf::AddMessageIdLine(std::string_view line, bool complete) {
  if (TakePiece(complete)) x_->AddMessageIdLine(line);
}

void NewArticlesBuf::AddReferencesLine(std::string_view line, bool complete) {
  if (TakePiece(complete)) x_->AddReferencesLine(line);
}

void NewArticlesBuf::AddAvailableNumber(std::string_view line, bool complete) {
  if (TakePiece(complete)) x_->AddAvailableNumber(line);
}
