/*
 * Does the table lookups and state-stack work for the driver loop in Parser<T>. The loop gets an
 * action from Action, then pushes states through PushState, using Goto after a reduction. Problems
 * go through OnError; an override returning 0 makes the parse end with result 1.
 */
#include "foundation/ParserEngine.h"

namespace {
int CheckedDepth(int depth) {
  if (depth < 1) XERR_INTERNAL(kErrCatLib, kModParserEngine);
  return depth;
}
}  // namespace

BaseParser::BaseParser(int depth)
    : depth_(CheckedDepth(depth)), states_(new int[depth + 1]()) {}

BaseParser::~BaseParser() = default;

int BaseParser::Parse(Scanner& scanner) { return DoParse(scanner); }

int BaseParser::OnError(int messageId) {
  if (messageId == kSyntaxError) return 1;
  throw XError(XERR_CODE(kErrCatLib, kModParserEngine), messageId);
}

int BaseParser::Symbol(const ParseTables& t, int token) {
  if (token < 0 || token > t.maxToken) return t.undefinedSymbol;
  return t.translate[token];
}

bool BaseParser::NeedsLookahead(const ParseTables& t, int state) {
  return t.actionBase[state] != kParseNoRow;
}

int BaseParser::Action(const ParseTables& t, int state, int symbol) {
  const int base = t.actionBase[state];
  if (base != kParseNoRow) {
    // Rows share one array, so actionCheck tells whose slot this is: base 10 and symbol 3 count
    // only if actionCheck[13] is this state.
    const int index = base + symbol;
    if (index >= 0 && index < t.actionSize && t.actionCheck[index] == state)
      return t.actionNext[index];
  }
  return t.actionDefault[state];
}

int BaseParser::ErrorShift(const ParseTables& t, int state) {
  const int base = t.actionBase[state];
  if (base == kParseNoRow) return 0;
  const int index = base + t.errorSymbol;
  if (index < 0 || index >= t.actionSize || t.actionCheck[index] != state) return 0;
  const int action = t.actionNext[index];
  // Reductions and accept are negative and cannot shift `error`, so the caller pops further.
  return action > 0 ? action : 0;
}

int BaseParser::Goto(const ParseTables& t, int state, int nonterminal) {
  const int index = t.gotoBase[nonterminal] + state;
  if (index >= 0 && index < t.gotoSize && t.gotoCheck[index] == nonterminal) return t.gotoNext[index];
  return t.gotoDefault[nonterminal];
}

void BaseParser::BeginParse() {
  // ParseRun's destructor sets restart_ again; errors_ therefore stays readable until the next
  // parse begins.
  if (!restart_) return;
  restart_ = false;
  errors_ = 0;
  recovering_ = 0;
  top_ = 0;
  states_[0] = 0;
  lookahead_ = -1;
}

bool BaseParser::PushState(const ParseTables& t, int state) {
  // Entry 0 holds the start state, so depth 2 allows two pushes and the third overflows.
  if (top_ >= depth_) {
    if (OnError(kStackOverflow) != 0) throw XError(t.errorCode, kStackOverflow);
    return false;
  }
  states_[++top_] = state;
  return true;
}

int BaseParser::RecoveryFailed(const ParseTables& t) {
  if (OnError(kRecoveryFailed) != 0) throw XError(t.errorCode, kRecoveryFailed);
  return 1;
}
