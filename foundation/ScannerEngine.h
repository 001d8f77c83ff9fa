#pragma once
// Scanner: the engine under the program's generated table-driven scanners.
// It owns the input stream, the token buffer with its parallel state stack,
// the start condition and the line and column counts, and runs the matching
// procedure over the compressed tables that scangen writes.  A generated
// scanner's Lex() calls MatchToken() with its tables and runs the action of
// the rule it returns.
//
// The engine takes characters from the stream one at a time and only when the
// automaton can still move, so the stream stands right after the last
// character the scanner had to look at: after a token that no match could
// extend, nothing beyond it has been read.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

// The compressed automaton of one generated scanner (see tools/README.md).
// State `jamState` is the dead state; a state's transition on character c is
// next[base[s] + c] when that index lies within the table and check[] there is
// s, else the transition of its default state, until the jam state is reached.
struct ScanTables {
  const std::int16_t* base;         // per state
  const std::int16_t* defaults;     // per state
  const std::int16_t* next;         // per table entry
  const std::int16_t* check;        // per table entry
  int tableSize;
  int stateCount;
  int jamState;
  // Two start states per start condition: [sc] elsewhere, [sc + 1] at the
  // beginning of a line.
  const std::int16_t* startStates;
  int startStateCount;
  // The accept list of state s is accepts[acceptIndex[s]] up to
  // accepts[acceptIndex[s + 1]], best rule first.  An entry holds the rule
  // number in its low 9 bits and a trailing-context set number + 1 above.
  const std::uint16_t* acceptIndex;  // stateCount + 1 entries
  const std::uint16_t* accepts;
  // Trailing-context sets: bit sets of states, setBytes bytes each.
  const std::uint8_t* contextSets;
  int setBytes;
  // Category and module (line 0) of the scanner's "too long" error.
  std::uint32_t errorCode;
};

// Characters by their unsigned value: true for those of a run (TakeRun).
using RunChars = std::array<bool, 256>;

class Scanner {
 public:
  // The character code that stands for the end of the input.
  static constexpr int kEndOfInput = 257;
  static constexpr int kRuleBits = 9;
  static constexpr int kRuleMask = (1 << kRuleBits) - 1;

  // A buffer of `capacity` characters holds the longest token plus the one
  // character read beyond it.
  Scanner(std::istream& input, int capacity);
  virtual ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  // The next token: 0 at the end of the input, a character code, or a token
  // number from 257 on.
  virtual int Lex() = 0;
  // Called at the end of the input; non-zero ends it, 0 means that more input
  // has been supplied and matching goes on.
  virtual int Wrap();

  // Forgets everything buffered and starts over at the beginning of a line in
  // start condition 0.  The line count is kept.
  void Reset();

  // For rule actions: the character after the current token (buffered ones
  // first, then the stream), or kEndOfInput.
  int Input();
  // The next character of the stream itself as an unsigned byte, or
  // kEndOfInput when the stream fails or ends; counts characters, lines and
  // columns.  Buffered characters are not looked at.
  int ReadStream();

  // For readers of text that the rules would return one token per character:
  // drops the current token, then takes the characters after it, buffered
  // ones first, for as long as `inRun` holds for them, appending them to
  // `out` when given.  Returns their number.  The first character outside
  // the run is left where it was (buffered, or unread in the stream); lines,
  // columns and the line-start state come out as if each character had been
  // a token.  Text() is empty afterwards.
  long TakeRun(const RunChars& inRun, std::string* out);

  // For rule actions: Input() repeated for as long as `inRun` holds for the
  // characters, appending them to `out` when given; returns their number.
  // The first character outside the run stays where it was.
  long InputRun(const RunChars& inRun, std::string* out);

  // Where the run of `inRun` characters that starts at `from` ends.
  static const char* RunEnd(const RunChars& inRun, const char* from, const char* end);
  // The same for a run of every character but `stops`, sixteen characters a
  // step when there are at most four of them.
  static const char* FindFirstOf(std::string_view stops, const char* from, const char* end);

  // The characters buffered behind the current token, read but not matched
  // (after a "too long" error: the ones the failed match had taken).
  std::string Pending() const;

  // The last token: its text (NUL-terminated) and length.
  const char* Text() const { return buffer_; }
  int Length() const { return tokenLength_; }

  int StartCondition() const { return startCondition_; }
  void Begin(int startCondition) { startCondition_ = startCondition; }

  long Line() const { return line_; }
  int Column() const { return column_; }
  long CharsRead() const { return charsRead_; }
  int Capacity() const { return capacity_; }

  // A trace of the matched rules, one line each; nullptr for none.
  void SetTrace(std::ostream* trace) { trace_ = trace; }

 protected:
  // Runs the matching procedure over `tables` and returns the number of the
  // rule matched (its token is Text()), or 0 at the end of the input, after
  // Wrap() and Reset().
  int MatchToken(const ScanTables& tables);

  // For a scanner's own fast paths past the table walk, for text whose
  // tokens it can tell at a glance.  ViewAhead drops the current token, as
  // a match would, and shows the characters after it that are at hand
  // without reading the stream: the buffered ones, then those waiting in the
  // stream buffer.  When the buffered ones are the very characters that the
  // stream buffer holds right before its next one (as after a match that
  // read on from there), that is all the stream buffer holds; otherwise at
  // most the scanner's capacity, copied behind the buffered ones.  Nothing
  // is taken from the stream.  With a trace attached it shows nothing, so
  // that every token goes through the traced match.
  std::string_view ViewAhead();
  // Takes the first `taken` characters of the view, matched by the caller
  // as tokens, as the matches would have: the last token, the `length`
  // characters from `start` on, becomes Text(), and the ones after it that
  // the automaton read beyond it (up to `taken`) stay buffered.  Those must
  // fit the capacity, as in a match.  Lines, columns and characters read
  // are counted as the matches would count them.
  void AcceptAhead(std::size_t taken, std::size_t start, int length);

 private:
  void PutBackSaved();
  void DropToken();
  class WaitingChars;
  // Counts and hands over to the stream the characters a match took in place.
  void CommitWaiting(WaitingChars& waiting);
  // Steps the automaton from the start state; false when the input ended
  // with nothing matched and Wrap() ended it.
  bool RunAutomaton(const ScanTables& t);
  // The position of the accepting state nearest the end, or 0.
  int FindAccept(const ScanTables& t) const;
  int ResolveContext(const ScanTables& t, int acceptPos, int setNumber) const;
  void TraceToken(int rule) const;
  long TakeBufferedRun(const RunChars& inRun, std::string* out);
  long TakeStreamRun(const RunChars& inRun, std::string* out);
  void CountRead(const char* text, long count);
  // Counts `count` characters that hold no CR and no LF when `inRun` lets
  // none through, else as CountRead.
  void CountRun(const RunChars& inRun, const char* text, long count);
  void CheckBuffer() const;

  int current_ = 0;         // the character being matched
  int position_ = 0;        // next buffer index to match; states on the stack - 1
  int state_ = 0;
  int lastAccept_ = 0;      // position of the accepting state of the last match
  bool endPending_ = false; // the input ended during a match; report it next
  long line_ = 1;
  int column_ = 0;
  int startCondition_ = 0;
  int tokenLength_ = 0;
  long charsRead_ = 0;
  char* buffer_ = nullptr;   // capacity_ + 1 bytes, behind the states in states_
  std::istream* input_;
  char saved_ = 0;           // the character the token's terminator replaced
  int previous_ = '\n';      // last character of the previous token
  int buffered_ = 0;
  int capacity_;
  // capacity_ + 1 states, one per position, then the token buffer: one
  // allocation for both.
  std::unique_ptr<int[]> states_;
  bool tokenReturned_ = true;
  bool inputUsed_ = false;   // an action took characters with Input()
  std::ostream* trace_ = nullptr;
  std::string_view ahead_;    // what the last ViewAhead() showed
};

// A scanner whose rule actions set a token value of type T.
template <class T>
class GScanner : public Scanner {
 public:
  using Scanner::Scanner;
  using ValueType = T;

  virtual T* TokenValue() { return &value_; }

 protected:
  T value_{};
};
