#pragma once
// BaseParser: the engine under the program's generated LALR(1) parsers: the
// state stack, the error count and the error policy.  Parser<T> adds the
// value stack and the driver loop that a generated parse routine runs with
// its tables (written by lalrgen) and its semantic actions.
#include <cstdint>
#include <memory>
#include <utility>

#include "foundation/ScannerEngine.h"
#include "foundation/XError.h"

// The LALR(1) tables of one generated parser (see tools/README.md).
// An action is 0 (error), a state s > 0 (shift and go to s), -r (reduce by
// rule r) or kParseAccept.  The action of state s on terminal symbol a is
// actionNext[actionBase[s] + a] when that index lies within the table and
// actionCheck[] there is s, else actionDefault[s]; a state whose base is
// kParseNoRow takes its default action without looking at the next token.
struct ParseTables {
  // Token code -> terminal symbol; codes outside 0..maxToken are undefinedSymbol.
  const std::int16_t* translate;
  int maxToken;
  int undefinedSymbol;
  int errorSymbol;  // the terminal `error` of the recovery rules
  const std::int16_t* actionBase;     // per state
  const std::int16_t* actionDefault;  // per state
  const std::int16_t* actionCheck;
  const std::int16_t* actionNext;
  int actionSize;
  // The state after a reduction to nonterminal A exposing state s is
  // gotoNext[gotoBase[A] + s] when gotoCheck[] there is A, else gotoDefault[A].
  const std::int16_t* gotoBase;     // per nonterminal
  const std::int16_t* gotoDefault;  // per nonterminal
  const std::int16_t* gotoCheck;
  const std::int16_t* gotoNext;
  int gotoSize;
  const std::int16_t* ruleLhs;     // per rule: its nonterminal
  const std::int16_t* ruleLength;  // per rule: symbols on its right side
  int stateCount;
  // Category and module (line 0) of the errors the routine raises itself.
  std::uint32_t errorCode;
};

constexpr int kParseAccept = -32768;
constexpr int kParseNoRow = -32768;

class BaseParser {
 public:
  // Message ids of the parse routines.
  static constexpr int kSymbolTooLong = 4191;
  static constexpr int kPushBackOverflow = 4192;
  static constexpr int kStackOverflow = 4193;
  static constexpr int kSyntaxError = 4194;
  static constexpr int kRecoveryFailed = 4195;

  // A state stack of depth + 1 entries.
  explicit BaseParser(int depth);
  virtual ~BaseParser();
  BaseParser(const BaseParser&) = delete;
  BaseParser& operator=(const BaseParser&) = delete;

  // 0 when the input was accepted, 1 when the parse ended unsuccessfully.
  virtual int Parse(Scanner& scanner);

  int ErrorCount() const { return errors_; }
  int Depth() const { return depth_; }

 protected:
  // The generated parse routine.
  virtual int DoParse(Scanner& scanner) = 0;
  // The parse routine reports through here: a syntax error (4194) returns 1,
  // asking for recovery; every other id raises XError.
  virtual int OnError(int messageId);

  static int Action(const ParseTables& t, int state, int symbol);
  static int Goto(const ParseTables& t, int state, int nonterminal);
  static int Symbol(const ParseTables& t, int token);
  static bool NeedsLookahead(const ParseTables& t, int state);
  // The state reached by shifting `error` in `state`, or 0.
  static int ErrorShift(const ParseTables& t, int state);

  // Starts a parse when none is under way.
  void BeginParse();
  // False after reporting a stack overflow that OnError let pass.
  bool PushState(const ParseTables& t, int state);
  // The end of a failed recovery; returns the parse result.
  int RecoveryFailed(const ParseTables& t);

  int errors_ = 0;
  int lookahead_ = -1;   // terminal symbol of the next token; -1 when none
  int recovering_ = 0;   // 3 after an error, less with each token shifted
  int action_ = 0;
  bool restart_ = true;  // no parse under way
  int depth_;
  std::unique_ptr<int[]> states_;
  int top_ = 0;          // index of the top state

 private:
  friend class ParseRun;
};

// Marks the end of a parse however the routine leaves, so that the next
// Parse() starts afresh.
class ParseRun {
 public:
  explicit ParseRun(BaseParser& parser) : parser_(parser) { parser_.BeginParse(); }
  ~ParseRun() { parser_.restart_ = true; }
  ParseRun(const ParseRun&) = delete;
  ParseRun& operator=(const ParseRun&) = delete;

 private:
  BaseParser& parser_;
};

template <class T>
class Parser : public BaseParser {
 public:
  using ValueType = T;

  explicit Parser(int depth) : BaseParser(depth), values_(new T[depth + 1]()) {}

 protected:
  // The driver loop of a generated parse routine.  reduce(rule, rhs, result)
  // runs the semantic action of a rule: rhs[1] .. rhs[n] are the values of
  // its n symbols, result starts as rhs[1] (or T() for an empty rule).
  template <class Reduce>
  int Drive(const ParseTables& t, Scanner& scanner, Reduce&& reduce);

  T value_{};       // the value of the current reduction
  T tokenValue_{};  // the value of the last token read

 private:
  std::unique_ptr<T[]> values_;
};

template <class T>
template <class Reduce>
int Parser<T>::Drive(const ParseTables& t, Scanner& scanner, Reduce&& reduce) {
  ParseRun run(*this);
  auto* valued = dynamic_cast<GScanner<T>*>(&scanner);
  values_[0] = T();
  for (;;) {
    const int state = states_[top_];
    if (!NeedsLookahead(t, state)) {
      action_ = t.actionDefault[state];
    } else {
      if (lookahead_ < 0) {
        lookahead_ = Symbol(t, scanner.Lex());
        tokenValue_ = valued ? *valued->TokenValue() : T();
      }
      action_ = Action(t, state, lookahead_);
    }
    if (action_ == kParseAccept) return 0;
    if (action_ > 0) {
      if (!PushState(t, action_)) return 1;
      values_[top_] = tokenValue_;
      lookahead_ = -1;
      if (recovering_ > 0) --recovering_;
      continue;
    }
    if (action_ < 0) {
      const int rule = -action_;
      const int length = t.ruleLength[rule];
      T* rhs = &values_[top_ - length];
      value_ = length > 0 ? rhs[1] : T();
      reduce(rule, rhs, value_);
      top_ -= length;
      if (!PushState(t, Goto(t, states_[top_], t.ruleLhs[rule]))) return 1;
      values_[top_] = std::move(value_);
      continue;
    }
    // A syntax error.
    if (recovering_ == 0) {
      ++errors_;
      if (OnError(kSyntaxError) == 0) return 1;
    }
    if (recovering_ < 3) {
      // Pop to the nearest state that can shift `error`.
      recovering_ = 3;
      int target;
      while ((target = ErrorShift(t, states_[top_])) == 0) {
        if (top_ == 0) return RecoveryFailed(t);
        --top_;
      }
      if (!PushState(t, target)) return 1;
      values_[top_] = T();
      continue;
    }
    // No token has been shifted since the error: drop this one.
    if (lookahead_ == 0) return RecoveryFailed(t);
    lookahead_ = -1;
  }
}
