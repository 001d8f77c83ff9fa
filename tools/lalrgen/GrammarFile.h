#pragma once
// A parser's grammar file read into memory (format: tools/README.md).
#include <string>

#include "common/GenSupport.h"
#include <vector>

namespace lalr {

// Symbols are numbered terminals first: 0 the end of the input, 1 `error`,
// 2 any undefined token, then the named tokens and the character literals;
// nonterminals follow, the first of them the augmented start symbol.
struct Symbol {
  std::string name;  // a character literal keeps its quotes: '+'
  int code = -1;     // terminals: the token code the scanner returns
  int line = 0;      // first mention
};

struct Production {
  int lhs = 0;  // symbol number
  std::vector<int> rhs;
  std::string action;  // C++ with $$ and $n already replaced; empty: none
  int actionLine = 0;
  int line = 0;
};

struct Grammar : gen::GeneratorInput {
  std::string className;
  unsigned errorCategory = 48;
  unsigned errorModule = 0;
  std::vector<Symbol> symbols;
  int terminalCount = 0;
  std::vector<Production> productions;  // 0: $accept -> start $end

  bool IsTerminal(int symbol) const { return symbol < terminalCount; }
  int NonterminalCount() const { return static_cast<int>(symbols.size()) - terminalCount; }
  // "lhs: a b c" for messages.
  std::string RuleText(int rule, int dot = -1) const;
};

constexpr int kEndSymbol = 0;
constexpr int kErrorSymbol = 1;
constexpr int kUndefinedSymbol = 2;

Grammar ReadGrammarFile(const std::string& path);

}  // namespace lalr
