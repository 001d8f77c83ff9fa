#pragma once
// The regular expressions of a rules file: their syntax tree and parser.
#include <bitset>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace scan {

using CharSet = std::bitset<256>;

struct Node;
using NodePtr = std::shared_ptr<const Node>;

struct Node {
  enum Kind { kSet, kConcat, kAlt, kStar, kPlus, kOpt, kRepeat, kEmpty };
  Kind kind = kEmpty;
  CharSet set;                 // kSet
  std::vector<NodePtr> kids;   // kConcat, kAlt: all; the repetitions: one
  int min = 0;                 // kRepeat
  int max = 0;                 // kRepeat; -1 without an upper bound
};

bool Nullable(const Node& node);
// The length of every text the node matches, or -1 when it varies.
int FixedLength(const Node& node);

// Where a pattern stops and what the parser found at its ends.
struct ParsedPattern {
  NodePtr head;
  NodePtr context;          // trailing context, or null
  bool atLineStart = false; // a leading ^
  std::size_t length = 0;   // characters consumed
};

using Definitions = std::map<std::string, NodePtr>;

// Parses the pattern at text[pos]; it ends at the first blank, tab or line
// end outside quotes and brackets.  `rule` allows ^, / and $; a definition
// allows none of them.  Faults throw gen::InputError at `line`.
ParsedPattern ParsePattern(const std::string& text, std::size_t pos, bool rule,
                           const Definitions& definitions, const std::string& path, int line);

}  // namespace scan
