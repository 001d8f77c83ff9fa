#include "foundation/ScannerEngine.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <ostream>
#include <streambuf>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/XError.h"

namespace {
constexpr int kTooLongId = 4191;

// The get area of a stream buffer, so that a run is read in bulk and yet not
// one character beyond it is taken from the stream.  std::streambuf keeps
// these members protected; pointers to them may be formed through a derived
// class and used on any stream buffer.
struct GetArea : std::streambuf {
  static const char* Begin(std::streambuf& b) { return (b.*&GetArea::eback)(); }
  static const char* Next(std::streambuf& b) { return (b.*&GetArea::gptr)(); }
  static const char* End(std::streambuf& b) { return (b.*&GetArea::egptr)(); }
  static void Skip(std::streambuf& b, int count) { (b.*&GetArea::gbump)(count); }
};

// The set bits of `mask`, mostly one or none: without a popcount
// instruction in the baseline, std::popcount is a library call.
template <class Mask>
int Bits(Mask mask) {
  int count = 0;
  for (; mask != 0; mask &= mask - 1) ++count;
  return count;
}

// The CRs and LFs among the eight characters at `p` (in memory order, so
// for little-endian words only), found without a branch per character:
// most text read at once holds few of them.
class LineBreaks {
 public:
  explicit LineBreaks(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    lineFeeds_ = ZeroBytes(word ^ (kOnes * '\n'));
    all_ = lineFeeds_ | ZeroBytes(word ^ (kOnes * '\r'));
  }
  bool Any() const { return all_ != 0; }
  int LineFeeds() const { return Bits(lineFeeds_); }
  // The index of the last of them.
  int LastOne() const { return (63 - std::countl_zero(all_)) / 8; }

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101u;
  static constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fu;
  // The high bit of every byte of `v` that is 0, and no other bit.
  static std::uint64_t ZeroBytes(std::uint64_t v) { return ~(((v & kLow7) + kLow7) | v | kLow7); }

  std::uint64_t lineFeeds_;
  std::uint64_t all_;
};

int CheckedCapacity(int capacity) {
  if (capacity < 1) XERR_INTERNAL(kErrCatLib, kModScannerEngine);
  return capacity;
}

// The ints that hold `capacity` + 1 states and, behind them, `capacity` + 1
// characters.
std::size_t StorageInts(int capacity) {
  const std::size_t positions = static_cast<std::size_t>(capacity) + 1;
  return positions + (positions + sizeof(int) - 1) / sizeof(int);
}

bool InRun(const RunChars& inRun, const char* p) { return inRun[static_cast<unsigned char>(*p)]; }

}  // namespace

const char* Scanner::FindFirstOf(std::string_view stops, const char* from, const char* end) {
#if defined(__SSE2__)
  if (stops.size() <= 4) {
    __m128i stop[4];
    for (std::size_t i = 0; i < 4; ++i) stop[i] = _mm_set1_epi8(stops[i < stops.size() ? i : 0]);
    for (; end - from >= 16; from += 16) {
      const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chars, stop[0]), _mm_cmpeq_epi8(chars, stop[1])),
                                         _mm_or_si128(_mm_cmpeq_epi8(chars, stop[2]), _mm_cmpeq_epi8(chars, stop[3])));
      if (const int mask = _mm_movemask_epi8(found)) return from + std::countr_zero(static_cast<unsigned>(mask));
    }
  }
#endif
  for (; from < end; ++from)
    if (stops.find(*from) != std::string_view::npos) return from;
  return end;
}

// Eight characters a step, tested together: a test per character with a
// branch on each costs more than the rest of reading a header value.
const char* Scanner::RunEnd(const RunChars& inRun, const char* p, const char* end) {
  while (end - p >= 8 && (InRun(inRun, p) & InRun(inRun, p + 1) & InRun(inRun, p + 2) & InRun(inRun, p + 3) &
                          InRun(inRun, p + 4) & InRun(inRun, p + 5) & InRun(inRun, p + 6) & InRun(inRun, p + 7)))
    p += 8;
  while (p < end && InRun(inRun, p)) ++p;
  return p;
}

Scanner::Scanner(std::istream& input, int capacity)
    : input_(&input),
      capacity_(CheckedCapacity(capacity)),
      states_(new int[StorageInts(capacity_)]()) {
  buffer_ = reinterpret_cast<char*>(states_.get() + capacity_ + 1);
  Reset();
}

Scanner::~Scanner() = default;

int Scanner::Wrap() { return 1; }

void Scanner::Reset() {
  charsRead_ = 0;
  tokenLength_ = 0;
  buffered_ = 0;
  startCondition_ = 0;
  endPending_ = false;
  previous_ = '\n';
  tokenReturned_ = true;
  inputUsed_ = false;
  buffer_[0] = '\0';
}

int Scanner::ReadStream() {
  // Straight from the stream buffer: istream::get() would build a sentry for
  // every character.  The stream's state ends up as get() leaves it.
  if (!input_->good()) {
    input_->setstate(std::ios::failbit);
    return kEndOfInput;
  }
  std::streambuf* buffer = input_->rdbuf();
  int ch = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
  if (ch == std::char_traits<char>::eof()) {
    input_->setstate(std::ios::eofbit | std::ios::failbit);
    return kEndOfInput;
  }
  ch &= 0xff;
  ++charsRead_;
  if (ch == '\n') ++line_;
  column_ = (ch == '\r' || ch == '\n') ? 0 : column_ + 1;
  return ch;
}

void Scanner::CountRead(const char* text, long count) {
  charsRead_ += count;
  const char* end = text + count;
  const char* afterBreak = nullptr;
  const char* p = text;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  // Sixteen characters a step; the last step ends at the end and counts
  // only the characters that the steps before did not.
  const auto countBlock = [&](const char* block, unsigned fresh) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const unsigned lineFeeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, lf))) & fresh;
    const unsigned breaks = lineFeeds | (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chars, cr))) & fresh);
    if (breaks == 0) return;
    line_ += Bits(lineFeeds);
    afterBreak = block + (31 - std::countl_zero(breaks)) + 1;
  };
  if (count >= 16) {
    for (; end - p >= 16; p += 16) countBlock(p, 0xffffu);
    if (p < end) countBlock(end - 16, (0xffffu << (16 - (end - p))) & 0xffffu);
    p = end;
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      const LineBreaks breaks(p);
      if (!breaks.Any()) continue;
      line_ += breaks.LineFeeds();
      afterBreak = p + breaks.LastOne() + 1;
    }
  }
  for (; p < end; ++p)
    if (*p == '\n' || *p == '\r') {
      line_ += *p == '\n';
      afterBreak = p + 1;
    }
  column_ = afterBreak ? static_cast<int>(end - afterBreak) : column_ + static_cast<int>(count);
}

void Scanner::CountRun(const RunChars& inRun, const char* text, long count) {
  if (inRun['\r'] || inRun['\n']) {
    CountRead(text, count);
    return;
  }
  charsRead_ += count;
  column_ += static_cast<int>(count);
}

std::string Scanner::Pending() const {
  CheckBuffer();
  std::string pending(&buffer_[tokenLength_], buffered_ - tokenLength_);
  if (tokenReturned_ && !pending.empty()) pending[0] = saved_;
  return pending;
}

long Scanner::TakeRun(const RunChars& inRun, std::string* out) {
  PutBackSaved();
  DropToken();
  inputUsed_ = false;
  long taken = TakeBufferedRun(inRun, out);
  if (buffered_ == 0 && !endPending_) taken += TakeStreamRun(inRun, out);
  // An empty token stands in front of what is left.
  saved_ = buffer_[0];
  buffer_[0] = '\0';
  tokenReturned_ = true;
  return taken;
}

long Scanner::TakeBufferedRun(const RunChars& inRun, std::string* out) {
  const int count = static_cast<int>(RunEnd(inRun, buffer_, buffer_ + buffered_) - buffer_);
  if (count == 0) return 0;
  // Buffered characters were counted when they were read.
  if (out) out->append(buffer_, count);
  previous_ = static_cast<unsigned char>(buffer_[count - 1]);
  std::memmove(&buffer_[0], &buffer_[count], buffered_ - count);
  buffered_ -= count;
  return count;
}

long Scanner::TakeStreamRun(const RunChars& inRun, std::string* out) {
  std::streambuf* buffer = input_->rdbuf();
  long taken = 0;
  while (buffer && input_->good()) {
    const char* next = GetArea::Next(*buffer);
    const char* end = GetArea::End(*buffer);
    if (next == end) {
      // Refills the get area without taking a character; at the end the
      // next match reads the end itself.
      if (buffer->sgetc() == std::char_traits<char>::eof()) break;
      continue;
    }
    const char* stop = RunEnd(inRun, next, end);
    const int count = static_cast<int>(stop - next);
    if (count > 0) {
      if (out) out->append(next, count);
      CountRun(inRun, next, count);
      previous_ = static_cast<unsigned char>(stop[-1]);
      GetArea::Skip(*buffer, count);
      taken += count;
    }
    if (stop < end) break;
  }
  return taken;
}

void Scanner::CheckBuffer() const {
  if (tokenLength_ < 0 || tokenLength_ > buffered_ || buffered_ > capacity_)
    XERR_INTERNAL(kErrCatLib, kModScannerEngine);
}

int Scanner::Input() {
  CheckBuffer();
  int ch;
  const int end = tokenLength_;
  if (buffered_ > end) {
    // The first character behind the token sits in saved_ while the token's
    // terminator holds its place.
    ch = static_cast<unsigned char>(tokenReturned_ ? saved_ : buffer_[end]);
    std::memmove(&buffer_[end], &buffer_[end + 1], buffered_ - end - 1);
    --buffered_;
    if (tokenReturned_) {
      saved_ = buffer_[end];
      buffer_[end] = '\0';
    }
  } else if (endPending_) {
    ch = kEndOfInput;
  } else {
    ch = ReadStream();
    if (ch == kEndOfInput) endPending_ = true;
  }
  previous_ = ch;
  inputUsed_ = true;
  return ch;
}

long Scanner::InputRun(const RunChars& inRun, std::string* out) {
  CheckBuffer();
  const int end = tokenLength_;
  char* const behind = &buffer_[end];
  const int waiting = buffered_ - end;
  if (tokenReturned_ && waiting > 0) behind[0] = saved_;
  const int count = static_cast<int>(RunEnd(inRun, behind, behind + waiting) - behind);
  if (count > 0) {
    if (out) out->append(behind, count);
    previous_ = static_cast<unsigned char>(behind[count - 1]);
    inputUsed_ = true;
    std::memmove(behind, behind + count, waiting - count);
    buffered_ -= count;
  }
  if (tokenReturned_ && waiting > 0) {
    saved_ = behind[0];
    behind[0] = '\0';
  }
  if (count < waiting || endPending_) return count;
  const long fromStream = TakeStreamRun(inRun, out);
  if (fromStream > 0) inputUsed_ = true;
  return count + fromStream;
}

std::string_view Scanner::ViewAhead() {
  PutBackSaved();
  DropToken();
  inputUsed_ = false;
  ahead_ = {};
  if (trace_) return ahead_;
  const char* const buffered = buffer_;
  std::streambuf* stream = input_->good() && !endPending_ ? input_->rdbuf() : nullptr;
  if (!stream) return ahead_ = {buffered, static_cast<std::size_t>(buffered_)};
  const char* next = GetArea::Next(*stream);
  const char* end = GetArea::End(*stream);
  if (next - GetArea::Begin(*stream) >= buffered_ && std::equal(buffered, buffered + buffered_, next - buffered_))
    return ahead_ = {next - buffered_, static_cast<std::size_t>(end - next + buffered_)};
  // Behind the buffered characters the buffer is free: what is put there
  // counts only once AcceptAhead takes it.
  const int count = static_cast<int>(std::min<long>(capacity_ - buffered_, end - next));
  if (count > 0) std::memcpy(&buffer_[buffered_], next, count);
  return ahead_ = {buffered, static_cast<std::size_t>(buffered_ + std::max(count, 0))};
}

void Scanner::AcceptAhead(std::size_t taken, std::size_t start, int length) {
  const std::size_t held = std::max(taken, static_cast<std::size_t>(buffered_));
  if (length < 1 || start + length > taken || taken > ahead_.size() || held - start > std::size_t(capacity_) ||
      tokenLength_ != 0)
    XERR_INTERNAL(kErrCatLib, kModScannerEngine);
  const long fromStream = static_cast<long>(taken) - buffered_;
  if (fromStream > 0) {
    CountRead(ahead_.data() + buffered_, fromStream);
    GetArea::Skip(*input_->rdbuf(), static_cast<int>(fromStream));
  }
  // In the first case the view is the buffer itself.
  std::memmove(buffer_, ahead_.data() + start, held - start);
  buffered_ = static_cast<int>(held - start);
  ahead_ = {};
  tokenLength_ = length;
  saved_ = buffer_[length];
  buffer_[length] = '\0';
  tokenReturned_ = true;
}

void Scanner::PutBackSaved() {
  if (!tokenReturned_) return;
  buffer_[tokenLength_] = saved_;
  tokenReturned_ = false;
}

void Scanner::DropToken() {
  CheckBuffer();
  const int length = tokenLength_;
  if (length == 0) return;
  // After an action read on with Input(), the last character it took decides
  // whether the next match starts a line.
  if (!inputUsed_) previous_ = static_cast<unsigned char>(buffer_[length - 1]);
  std::memmove(&buffer_[0], &buffer_[length], buffered_ - length);
  buffered_ -= length;
  tokenLength_ = 0;
}

namespace {

// The automaton's tables and the stream's waiting characters held in locals
// for the matching loop: stores into the text buffer may alias any member,
// which would have every one of them read again for each character.
class MatchLoop {
 public:
  explicit MatchLoop(const ScanTables& t)
      : base_(t.base), defaults_(t.defaults), next_(t.next), check_(t.check),
        tableSize_(t.tableSize), jam_(t.jamState) {}

  bool HasTransitions(int state) const {
    return state != jam_ && (base_[state] < tableSize_ || defaults_[state] != jam_);
  }
  int NextState(int state, int ch) const {
    for (;;) {
      const int index = base_[state] + ch;
      if (index < tableSize_ && check_[index] == state) return next_[index];
      state = defaults_[state];
      if (state == jam_) return state;
    }
  }

 private:
  const std::int16_t* base_;
  const std::int16_t* defaults_;
  const std::int16_t* next_;
  const std::int16_t* check_;
  int tableSize_;
  int jam_;
};

}  // namespace

// The characters waiting in the stream buffer, taken in place; Commit() hands
// the taken ones over to the stream buffer.
class Scanner::WaitingChars {
 public:
  explicit WaitingChars(std::istream& input) : input_(input) { Load(); }

  bool Empty() const { return next_ == end_; }
  int Take() { return static_cast<unsigned char>(*next_++); }
  // The characters taken since the last Commit().
  const char* Taken() const { return first_; }
  long TakenCount() const { return next_ - first_; }
  void Commit() {
    if (next_ != first_) GetArea::Skip(*input_.rdbuf(), static_cast<int>(next_ - first_));
    first_ = next_;
  }
  // After the stream was read otherwise.
  void Load() {
    first_ = next_ = end_ = nullptr;
    std::streambuf* buffer = input_.good() ? input_.rdbuf() : nullptr;
    if (!buffer) return;
    first_ = next_ = GetArea::Next(*buffer);
    end_ = GetArea::End(*buffer);
  }

 private:
  std::istream& input_;
  const char* first_ = nullptr;
  const char* next_ = nullptr;
  const char* end_ = nullptr;
};

void Scanner::CommitWaiting(WaitingChars& waiting) {
  CountRead(waiting.Taken(), waiting.TakenCount());
  waiting.Commit();
}

bool Scanner::RunAutomaton(const ScanTables& t) {
  const MatchLoop loop(t);
  WaitingChars waiting(*input_);
  int state = state_;
  int pos = 0;
  int buffered = buffered_;
  const int capacity = capacity_;
  char* const text = buffer_;
  int* const states = states_.get();
  int ch = 0;
  // At least one character is taken, so that a start state without
  // transitions drops a character instead of matching nothing forever.
  while (pos == 0 || loop.HasTransitions(state)) {
    if (pos >= capacity) {
      buffered_ = buffered;
      CommitWaiting(waiting);
      throw XError(t.errorCode, kTooLongId);
    }
    if (pos < buffered) {
      ch = static_cast<unsigned char>(text[pos]);
    } else if (!waiting.Empty() && !endPending_) {
      ch = waiting.Take();
      text[buffered++] = static_cast<char>(ch);
    } else {
      buffered_ = buffered;
      CommitWaiting(waiting);
      ch = endPending_ ? kEndOfInput : ReadStream();
      waiting.Load();
      if (ch == kEndOfInput) {
        current_ = ch;
        if (pos > 0) {
          endPending_ = true;
          break;
        }
        if (Wrap() != 0) {
          Reset();
          return false;
        }
        endPending_ = false;
        waiting.Load();
        buffered = buffered_;
        continue;
      }
      text[buffered++] = static_cast<char>(ch);
    }
    state = loop.NextState(state, ch);
    states[++pos] = state;
  }
  buffered_ = buffered;
  CommitWaiting(waiting);
  current_ = ch;
  state_ = state;
  position_ = pos;
  return true;
}

int Scanner::FindAccept(const ScanTables& t) const {
  for (int pos = position_; pos > 0; --pos) {
    const int state = states_[pos];
    if (t.acceptIndex[state] != t.acceptIndex[state + 1]) return pos;
  }
  return 0;
}

int Scanner::ResolveContext(const ScanTables& t, int acceptPos, int setNumber) const {
  const std::uint8_t* set = t.contextSets + static_cast<long>(setNumber) * t.setBytes;
  for (int pos = acceptPos - 1; pos > 0; --pos) {
    const int state = states_[pos];
    if (set[state >> 3] & (1u << (state & 7))) return pos;
  }
  return acceptPos;
}

int Scanner::MatchToken(const ScanTables& t) {
  PutBackSaved();
  for (;;) {
    DropToken();
    inputUsed_ = false;
    const int sc = startCondition_ + (previous_ == '\n' ? 1 : 0);
    if (sc < 0 || sc >= t.startStateCount) XERR_INTERNAL(kErrCatLib, kModScannerEngine);
    state_ = t.startStates[sc];
    states_[0] = state_;
    if (!RunAutomaton(t)) return 0;
    lastAccept_ = FindAccept(t);
    if (lastAccept_ > 0) break;
    // Nothing matches the first character: it is dropped unseen.
    tokenLength_ = 1;
  }
  const int acceptState = states_[lastAccept_];
  const unsigned entry = t.accepts[t.acceptIndex[acceptState]];
  const int rule = static_cast<int>(entry & kRuleMask);
  const int context = static_cast<int>(entry >> kRuleBits);
  const int end = context ? ResolveContext(t, lastAccept_, context - 1) : lastAccept_;
  tokenLength_ = end;
  saved_ = buffer_[end];
  buffer_[end] = '\0';
  tokenReturned_ = true;
  if (trace_) TraceToken(rule);
  return rule;
}

void Scanner::TraceToken(int rule) const {
  *trace_ << "rule " << rule << " line " << line_ << " sc " << startCondition_ << " text \""
          << buffer_ << "\"\n";
}
