/*
 * Parses pattern text into a tree of Nodes by recursive descent and answers questions about such
 * trees. ParsePattern runs one Parser per call: Run handles the anchors and the trailing context,
 * and Alternation, Concatenation, Repetition and Atom call each other down to single characters.
 * They share the cursor pos_, and each leaves it on the first character it did not take. Errors
 * leave through Fail as a gen::InputError, so no partial tree is returned. Nullable and
 * FixedLength work on finished trees and need no parser.
 */
#include "scangen/Pattern.h"

#include <cctype>

#include "common/GenSupport.h"

namespace scan {

// Tells whether the pattern can match the empty string. A repetition can if it may run zero times
// or if its body can be empty, as in (a*){3}.
bool Nullable(const Node& node) {
  switch (node.kind) {
    case Node::kSet: return false;
    case Node::kEmpty:
    case Node::kStar:
    case Node::kOpt: return true;
    case Node::kPlus: return Nullable(*node.kids[0]);
    case Node::kRepeat: return node.min == 0 || Nullable(*node.kids[0]);
    case Node::kConcat:
      for (auto& k : node.kids)
        if (!Nullable(*k)) return false;
      return true;
    case Node::kAlt:
      for (auto& k : node.kids)
        if (Nullable(*k)) return true;
      return false;
  }
  return false;
}

// Returns the one length that all matches share, or -1 if none could be established. The answer is
// cautious: ()* yields -1 although it matches only the empty string.
int FixedLength(const Node& node) {
  switch (node.kind) {
    case Node::kSet: return 1;
    case Node::kEmpty: return 0;
    case Node::kStar:
    case Node::kPlus:
    case Node::kOpt: return -1;
    case Node::kRepeat: {
      int k = FixedLength(*node.kids[0]);
      // An empty body stays empty however often it repeats, so this test comes before the one on
      // the bounds. Otherwise (ab){3} gives 2 * 3 = 6, and an open upper bound, stored as -1,
      // never equals min.
      if (k == 0) return 0;
      return (k < 0 || node.min != node.max) ? -1 : k * node.min;
    }
    case Node::kConcat: {
      int sum = 0;
      for (auto& k : node.kids) {
        int n = FixedLength(*k);
        if (n < 0) return -1;
        sum += n;
      }
      return sum;
    }
    case Node::kAlt: {
      // ab|cd gives 2 and a|bc gives -1. A first alternative of -1 also yields -1, whichever way
      // the loop ends.
      int first = FixedLength(*node.kids[0]);
      for (auto& k : node.kids)
        if (FixedLength(*k) != first) return -1;
      return first;
    }
  }
  return -1;
}

namespace {

// Nfa::Build makes a separate copy of the body for each repetition, so this bounds the growth per
// count. The message in Number spells out the limit and must change with it.
constexpr int kMaxRepeat = 255;

NodePtr MakeSet(const CharSet& set) {
  auto n = std::make_shared<Node>();
  n->kind = Node::kSet;
  n->set = set;
  return n;
}

NodePtr MakeChar(unsigned char c) {
  CharSet s;
  s.set(c);
  return MakeSet(s);
}

// Drops the wrapper around a single kid and turns an empty sequence into kEmpty, so code that
// reads kids[0] of a kConcat finds one.
NodePtr MakeNode(Node::Kind kind, std::vector<NodePtr> kids) {
  if ((kind == Node::kConcat || kind == Node::kAlt) && kids.size() == 1) return kids[0];
  auto n = std::make_shared<Node>();
  // Has to read kids before the move below empties it.
  n->kind = kids.empty() && kind == Node::kConcat ? Node::kEmpty : kind;
  n->kids = std::move(kids);
  return n;
}

// The '\0' covers the end of the text as well, because Peek returns it there.
bool EndsPattern(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\0'; }

class Parser {
 public:
  Parser(const std::string& text, std::size_t pos, bool rule, const Definitions& defs,
         const std::string& path, int line)
      : text_(text), pos_(pos), start_(pos), rule_(rule), defs_(defs), path_(path), line_(line) {}

  // The anchors and '/' count only in rules. ab$ yields the head ab with a newline as context, so
  // it needs a real newline after it. The length counts anchors too: ^ab$ has length 4. An empty
  // pattern does not fail here; its head is kEmpty.
  ParsedPattern Run() {
    ParsedPattern out;
    if (rule_ && Peek() == '^') {
      out.atLineStart = true;
      ++pos_;
    }
    out.head = Alternation(0);
    if (rule_ && Peek() == '/') {
      ++pos_;
      out.context = Alternation(0);
      if (AtLineEndAnchor()) Fail("a rule cannot have both / and $");
    }
    if (rule_ && AtLineEndAnchor()) {
      ++pos_;
      out.context = MakeChar('\n');
    }
    // Catches a second '/', as in a/b/c, at which the context's Alternation stops.
    if (!EndsPattern(Peek())) Fail(std::string("unexpected '") + Peek() + "' in the pattern");
    out.length = pos_ - start_;
    return out;
  }

 private:
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  [[noreturn]] void Fail(const std::string& message) const { throw gen::InputError(path_, line_, message); }

  // A '$' anchors only as the last character of the pattern; in a$b it is an ordinary character.
  bool AtLineEndAnchor() const { return Peek() == '$' && EndsPattern(Peek(1)); }

  bool EndsConcat(int depth) const {
    char c = Peek();
    if (EndsPattern(c) || c == '|') return true;
    // At depth 0 a ')' does not end the sequence but goes on to Atom, which reports it. A '/'
    // inside parentheses or in a definition takes the same way.
    if (c == ')') return depth > 0;
    if (depth == 0 && rule_ && (c == '/' || AtLineEndAnchor())) return true;
    return false;
  }

  // An alternative may be empty: a| matches "a" or nothing.
  NodePtr Alternation(int depth) {
    std::vector<NodePtr> alts{Concatenation(depth)};
    while (Peek() == '|') {
      ++pos_;
      alts.push_back(Concatenation(depth));
    }
    return MakeNode(Node::kAlt, std::move(alts));
  }

  // The loop always advances, since Atom either consumes at least one character or throws.
  NodePtr Concatenation(int depth) {
    std::vector<NodePtr> parts;
    while (!EndsConcat(depth)) parts.push_back(Repetition(depth));
    return MakeNode(Node::kConcat, std::move(parts));
  }

  NodePtr Repetition(int depth) {
    NodePtr atom = Atom(depth);
    // Suffixes stack, so a{2}* repeats the pair. A '{' without a digit after it is left alone and
    // becomes a Reference in the next Atom, as in a{name}.
    for (;;) {
      char c = Peek();
      if (c == '*' || c == '+' || c == '?') {
        ++pos_;
        atom = MakeNode(c == '*' ? Node::kStar : c == '+' ? Node::kPlus : Node::kOpt, {atom});
      } else if (c == '{' && std::isdigit(static_cast<unsigned char>(Peek(1)))) {
        atom = Counted(atom);
      } else {
        return atom;
      }
    }
  }

  int Number() {
    int n = 0;
    if (!std::isdigit(static_cast<unsigned char>(Peek()))) Fail("a number is expected in {}");
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      n = n * 10 + (text_[pos_++] - '0');
      // Checked after each digit, so n never exceeds 255 * 10 + 9 = 2559 and cannot overflow.
      if (n > kMaxRepeat) Fail("repetition counts go up to 255");
    }
    return n;
  }

  NodePtr Counted(NodePtr atom) {
    ++pos_;  // {
    auto n = std::make_shared<Node>();
    n->kind = Node::kRepeat;
    n->kids = {atom};
    n->min = Number();
    n->max = n->min;
    if (Peek() == ',') {
      ++pos_;
      // {2,} stores -1 for no upper limit, which the order check below has to exempt.
      n->max = Peek() == '}' ? -1 : Number();
    }
    if (Peek() != '}') Fail("'}' expected after the repetition count");
    ++pos_;
    if (n->max >= 0 && n->max < n->min) Fail("repetition {n,m} needs n <= m");
    return n;
  }

  NodePtr Atom(int depth) {
    char c = Peek();
    switch (c) {
      case '(': {
        ++pos_;
        // Parentheses leave no node of their own; they only shape the tree and raise the depth, so
        // that ')' ends the inner sequence.
        NodePtr inner = Alternation(depth + 1);
        if (Peek() != ')') Fail("')' expected");
        ++pos_;
        return inner;
      }
      case '[': return Class();
      case '"': return Quoted();
      case '.': {
        ++pos_;
        CharSet s;
        s.set();
        s.reset('\n');
        return MakeSet(s);
      }
      case '{': return Reference();
      // The backslash is skipped first, because Escape starts at the character after it. An
      // escaped blank becomes part of the pattern instead of ending it.
      case '\\': ++pos_; return MakeChar(Escape());
      case ')': Fail("')' without '('");
      case '/': Fail("trailing context '/' belongs at the top of a rule, once; quote a literal '/'");
      case '*': case '+': case '?': Fail(std::string("'") + c + "' follows nothing");
      case ']': case '}': Fail(std::string("unexpected '") + c + "'; quote it or escape it");
      default: ++pos_; return MakeChar(static_cast<unsigned char>(c));
    }
  }

  // The character of an escape after its backslash.
  unsigned char Escape() {
    char c = Peek();
    if (c == '\0' || c == '\n') Fail("a backslash ends the line");
    ++pos_;
    switch (c) {
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      case 'f': return '\f';
      case 'v': return '\v';
      case 'a': return '\a';
      case 'b': return '\b';
      case 'x': {
        int v = 0, digits = 0;
        // Takes at most two digits, so \x41b is 'A' followed by a plain 'b'.
        while (digits < 2 && std::isxdigit(static_cast<unsigned char>(Peek()))) {
          char h = text_[pos_++];
          v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : std::tolower(h) - 'a' + 10);
          ++digits;
        }
        if (digits == 0) Fail("\\x needs a hexadecimal digit");
        return static_cast<unsigned char>(v);
      }
      default:
        if (c >= '0' && c <= '7') {
          int v = c - '0', digits = 1;
          // Takes up to three digits: \101 gives (1 * 8 + 0) * 8 + 1 = 65. Three digits can reach
          // 511, hence the check below.
          while (digits < 3 && Peek() >= '0' && Peek() <= '7') {
            v = v * 8 + (text_[pos_++] - '0');
            ++digits;
          }
          if (v > 255) Fail("octal escape above \\377");
          return static_cast<unsigned char>(v);
        }
        return static_cast<unsigned char>(c);
    }
  }

  // The string becomes one node, so a suffix applies to all of it: "ab"* repeats the pair. Blanks
  // and operators are plain characters in here, while escapes still work.
  NodePtr Quoted() {
    ++pos_;
    std::vector<NodePtr> chars;
    while (Peek() != '"') {
      char c = Peek();
      if (c == '\0' || c == '\n') Fail("unterminated string in the pattern");
      ++pos_;
      chars.push_back(MakeChar(c == '\\' ? Escape() : static_cast<unsigned char>(c)));
    }
    ++pos_;
    if (chars.empty()) Fail("empty string in the pattern");
    return MakeNode(Node::kConcat, std::move(chars));
  }

  NodePtr Class() {
    ++pos_;  // [
    bool negate = false;
    if (Peek() == '^') {
      negate = true;
      ++pos_;
    }
    CharSet set;
    bool first = true;
    // The first character is taken unseen, so []a] holds ']' and 'a'.
    while (first || Peek() != ']') {
      first = false;
      char c = Peek();
      if (c == '\0' || c == '\n') Fail("unterminated character class");
      ++pos_;
      unsigned char lo = c == '\\' ? Escape() : static_cast<unsigned char>(c);
      unsigned char hi = lo;
      // A '-' just before the closing bracket is an ordinary member, as in [a-].
      if (Peek() == '-' && Peek(1) != ']' && Peek(1) != '\0' && Peek(1) != '\n') {
        ++pos_;
        char d = Peek();
        ++pos_;
        hi = d == '\\' ? Escape() : static_cast<unsigned char>(d);
        if (hi < lo) Fail("character range in reverse order");
      }
      // The counter is an int because hi can be 255, where an unsigned char would wrap to 0 and
      // never end the loop.
      for (int ch = lo; ch <= hi; ++ch) set.set(ch);
    }
    ++pos_;  // ]
    // Flips all 256 bytes, so [^a] contains the newline, unlike '.'. Only a negated class can end
    // up empty, for example [^\x00-\xff].
    if (negate) set.flip();
    if (set.none()) Fail("the character class matches nothing");
    return MakeSet(set);
  }

  // Inserts the definition's whole tree as one atom, as if it stood in parentheses: with D as a|b,
  // {D}c means (a|b)c. The node is shared by its users, so a change to it would show in each of
  // them.
  NodePtr Reference() {
    std::size_t close = text_.find('}', pos_);
    if (close == std::string::npos) Fail("'}' expected after the definition name");
    std::string name = text_.substr(pos_ + 1, close - pos_ - 1);
    auto it = defs_.find(name);
    if (it == defs_.end()) Fail("undefined definition {" + name + "}");
    pos_ = close + 1;
    return it->second;
  }

  // Text, definitions and path are held by reference; the temporary Parser in ParsePattern is gone
  // before they are.
  const std::string& text_;
  std::size_t pos_;
  std::size_t start_;
  bool rule_;
  const Definitions& defs_;
  const std::string& path_;
  int line_;
};

}  // namespace

ParsedPattern ParsePattern(const std::string& text, std::size_t pos, bool rule,
                           const Definitions& definitions, const std::string& path, int line) {
  return Parser(text, pos, rule, definitions, path, line).Run();
}

}  // namespace scan
