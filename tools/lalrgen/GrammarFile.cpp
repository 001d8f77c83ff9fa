/*
 * Reads a grammar file into a numbered Grammar, ready for the table builder. GrammarReader goes
 * through the text once, definitions, then rules, then trailer, and collects the declared tokens
 * and the alternatives with their symbols still held as strings. Numbering waits until all of this
 * is read, because a rule may use a name whose own rules come further down. Number() then gives
 * out the symbol numbers, builds the productions with their actions rewritten, and checks the
 * nonterminals. Faults are raised through src_ with a line position and end the run, while a
 * nonterminal that cannot be reached only draws a warning.
 */
#include "lalrgen/GrammarFile.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "common/GenSupport.h"

namespace lalr {

// Puts the dot before the symbol at index dot: for the rule e: e '+' t, dot 1 gives "e: e . '+'
// t". A negative dot, the default, shows none.
std::string Grammar::RuleText(int rule, int dot) const {
  const Production& p = productions[rule];
  std::string text = symbols[p.lhs].name + ":";
  // Runs one step past the last symbol so that the dot of a complete rule is printed too.
  for (std::size_t i = 0; i <= p.rhs.size(); ++i) {
    if (static_cast<int>(i) == dot) text += " .";
    if (i < p.rhs.size()) text += " " + symbols[p.rhs[i]].name;
  }
  if (p.rhs.empty() && dot < 0) text += " %empty";
  return text;
}

namespace {

// Character literals use the codes up to 255, so named tokens start above them and the two kinds
// cannot clash.
constexpr int kFirstTokenCode = 257;

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool IsSymbolName(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// A rule as written, before symbols are numbered.
struct RawRule {
  std::string lhs;
  std::vector<std::string> rhs;
  // Parallel to rhs: entry i is the line of rhs[i], needed for messages raised after the reading
  // is over.
  std::vector<int> rhsLines;
  // Empty means no action. A block that was read holds at least its two braces, so {} still counts
  // as one.
  std::string action;
  int actionLine = 0;
  int line = 0;
};

class GrammarReader {
 public:
  explicit GrammarReader(const std::string& path) : src_(path) { g_.path = path; }

  Grammar Read() {
    ReadDefinitions();
    ReadRules();
    gen::ReadTrailer(src_, g_);
    Number();
    // Moves the grammar out, so a reader is good for one Read().
    return std::move(g_);
  }

 private:
  // ---- definitions ----
  void ReadDefinitions() {
    for (;;) {
      if (src_.AtEnd()) src_.Fail("the rules section (after %%) is missing");
      // Taken before the line is consumed, so that a message names the directive's own line and
      // not the next.
      const int line = src_.Line();
      if (gen::ReadCodeBlock(src_, g_)) continue;
      std::string text = Trim(src_.RestOfLine());
      // Drops whole-line comments; a // after a directive would be counted among its words.
      if (text.empty() || text.rfind("//", 0) == 0) continue;
      if (text == "%%") return;
      Directive(text, line);
    }
  }

  void Directive(const std::string& text, int line) {
    std::istringstream in(text);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    const std::string& d = w[0];
    if (d == "%class") {
      if (w.size() != 2) src_.FailAt(line, "%class takes one class name");
      g_.className = w[1];
    } else if (d == "%error") {
      if (w.size() != 3 || !IsNumber(w[1]) || !IsNumber(w[2]))
        src_.FailAt(line, "%error takes a category and a module number");
      g_.errorCategory = static_cast<unsigned>(std::stoul(w[1]));
      g_.errorModule = static_cast<unsigned>(std::stoul(w[2]));
      if (g_.errorCategory > 255 || g_.errorModule > 511) src_.FailAt(line, "%error out of range");
    } else if (d == "%start") {
      if (w.size() != 2 || !IsSymbolName(w[1])) src_.FailAt(line, "%start takes one nonterminal");
      start_ = w[1];
      // Whether the name has rules is known only in Number(), which reports a bad one at this
      // line.
      startLine_ = line;
    } else if (d == "%token") {
      Tokens(w, line);
    } else if (d == "%left" || d == "%right" || d == "%nonassoc" || d == "%prec") {
      src_.FailAt(line, d + ": precedence is not supported; write the grammar without conflicts");
    } else {
      src_.FailAt(line, "unknown directive " + d);
    }
  }

  // A number belongs to the name just before it: "%token A 300 B" gives A the code 300 and leaves
  // B at -1, which Number() replaces later.
  void Tokens(const std::vector<std::string>& w, int line) {
    if (w.size() < 2) src_.FailAt(line, "%token needs at least one name");
    for (std::size_t i = 1; i < w.size(); ++i) {
      if (IsNumber(w[i])) {
        // Refusing a leading number and two numbers in a row ensures that tokens_.back() below is
        // the name written just before this number.
        if (i == 1 || IsNumber(w[i - 1])) src_.FailAt(line, "a token number follows a token name");
        long code = std::stol(w[i]);
        if (code < kFirstTokenCode || code > 32767) src_.FailAt(line, "token numbers run from 257 to 32767");
        tokens_.back().code = static_cast<int>(code);
        continue;
      }
      // The name error is refused because Number() enters it itself, at a fixed place.
      if (!IsSymbolName(w[i]) || w[i] == "error") src_.FailAt(line, "bad token name " + w[i]);
      for (auto& t : tokens_)
        if (t.name == w[i]) src_.FailAt(line, "token " + w[i] + " declared twice");
      tokens_.push_back({w[i], -1, line});
    }
  }

  // ---- rules ----
  void SkipSpace() {
    for (;;) {
      char c = src_.Peek();
      if (c == ' ' || c == '\t' || c == '\n') {
        src_.Get();
      } else if (src_.StartsWith("//")) {
        while (!src_.AtEnd() && src_.Peek() != '\n') src_.Get();
      } else if (src_.StartsWith("/*")) {
        while (!src_.AtEnd() && !src_.StartsWith("*/")) src_.Get();
        if (src_.AtEnd()) src_.Fail("unterminated comment");
        src_.Skip(2);
      } else {
        return;
      }
    }
  }

  std::string Name() {
    std::string s;
    while (std::isalnum(static_cast<unsigned char>(src_.Peek())) || src_.Peek() == '_') s += src_.Get();
    return s;
  }

  // Must be called with the cursor on the opening quote. The spelling with quotes and escapes
  // becomes the symbol's name, and its code is checked here so that Number() never meets a literal
  // without one.
  std::string CharLiteral() {
    std::string s(1, src_.Get());
    while (!src_.AtEnd() && src_.Peek() != '\'' && src_.Peek() != '\n') {
      // A backslash takes the next character with it, so the escaped quote in '\'' does not end
      // the literal.
      if (src_.Peek() == '\\') s += src_.Get();
      s += src_.Get();
    }
    if (src_.Peek() != '\'') src_.Fail("unterminated character literal");
    s += src_.Get();
    if (LiteralCode(s) < 0) src_.Fail("bad character literal " + s);
    return s;
  }

  // Stops at the second %% or at the end of the input. Number() relies on the check for at least
  // one rule when it takes rules_[0] as the default start.
  void ReadRules() {
    for (;;) {
      SkipSpace();
      if (src_.AtEnd()) break;
      if (src_.StartsWith("%%")) {
        src_.RestOfLine();
        break;
      }
      const int line = src_.Line();
      std::string lhs = Name();
      if (lhs.empty()) src_.Fail(std::string("a rule's name expected, not '") + src_.Peek() + "'");
      SkipSpace();
      if (src_.Get() != ':') src_.FailAt(line, "':' expected after " + lhs);
      Alternatives(lhs, line);
    }
    if (rules_.empty()) src_.Fail("there are no rules");
  }

  // Reads from after the ':' through the ';' and stores one RawRule per alternative, so "a: b | c
  // ;" gives two with the same lhs. An alternative without symbols is taken as empty even when
  // %empty is not written.
  void Alternatives(const std::string& lhs, int line) {
    RawRule rule{lhs, {}, {}, "", 0, line};
    bool explicitEmpty = false;
    for (;;) {
      SkipSpace();
      char c = src_.Peek();
      if (c == '|' || c == ';') {
        src_.Get();
        if (explicitEmpty && !rule.rhs.empty()) src_.FailAt(rule.line, "%empty in a non-empty alternative");
        rules_.push_back(rule);
        if (c == ';') return;
        rule = RawRule{lhs, {}, {}, "", 0, src_.Line()};
        explicitEmpty = false;
      } else if (c == '{') {
        if (!rule.action.empty()) src_.Fail("a second action in one alternative");
        rule.actionLine = src_.Line();
        rule.action = gen::ReadBraceBlock(src_);
      } else if (!rule.action.empty()) {
        src_.Fail("an action must end its alternative (no actions inside a rule)");
      } else if (c == '\'') {
        rule.rhsLines.push_back(src_.Line());
        rule.rhs.push_back(CharLiteral());
      } else if (src_.StartsWith("%empty")) {
        src_.Skip(6);
        explicitEmpty = true;
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        rule.rhsLines.push_back(src_.Line());
        rule.rhs.push_back(Name());
      } else if (src_.AtEnd()) {
        src_.FailAt(rule.line, "the rule for " + lhs + " does not end with ';'");
      } else {
        src_.Fail(std::string("unexpected '") + c + "' in a rule");
      }
    }
  }

  // ---- numbering ----
  static int LiteralCode(const std::string& lit) {
    // Gives a code from 0 to 255, or -1 for a form it refuses. '+' gives 43, '\x41' and '\101'
    // both give 65, and '\777' is refused because it comes to 511.
    std::string body = lit.substr(1, lit.size() - 2);
    if (body.size() == 1 && body[0] != '\\') return static_cast<unsigned char>(body[0]);
    if (body.size() < 2 || body[0] != '\\') return -1;
    const std::string e = body.substr(1);
    if (e == "n") return '\n';
    if (e == "t") return '\t';
    if (e == "r") return '\r';
    if (e == "\\") return '\\';
    if (e == "'") return '\'';
    if (e == "\"") return '"';
    if (e[0] == 'x' && e.size() <= 3 && e.size() > 1) return static_cast<int>(std::stoul(e.substr(1), nullptr, 16));
    if (std::all_of(e.begin(), e.end(), [](char c) { return c >= '0' && c <= '7'; }) && e.size() <= 3) {
      int v = std::stoi(e, nullptr, 8);
      return v <= 255 ? v : -1;
    }
    return -1;
  }

  // The symbol's number is its index in g_.symbols, so the order of the calls decides the
  // numbering.
  int AddSymbol(const std::string& name, int code, int line) {
    g_.symbols.push_back({name, code, line});
    int id = static_cast<int>(g_.symbols.size()) - 1;
    ids_[name] = id;
    return id;
  }

  // Numbers the built-in terminals, the declared tokens, the literals, then $accept and the
  // nonterminals. The first three calls must agree with kEndSymbol, kErrorSymbol and
  // kUndefinedSymbol. Built-in names with '$' cannot collide with names from the input, which are
  // limited to letters, digits and '_'.
  void Number() {
    if (g_.className.empty()) src_.FailAt(1, "%class is missing");
    AddSymbol("$end", 0, 0);
    AddSymbol("error", -1, 0);
    AddSymbol("$undefined", -1, 0);
    // Explicit numbers are gathered first so that automatic ones step round them, wherever they
    // are declared: "%token A B 257 C" gives A 258, B 257 and C 259.
    std::set<int> used;
    for (auto& t : tokens_)
      if (t.code >= 0 && !used.insert(t.code).second)
        src_.FailAt(t.line, "token number " + std::to_string(t.code) + " used twice");
    int nextCode = kFirstTokenCode;
    for (auto& t : tokens_) {
      if (t.code < 0) {
        while (used.count(nextCode)) ++nextCode;
        t.code = nextCode;
        used.insert(nextCode);
      }
      AddSymbol(t.name, t.code, t.line);
    }
    // Literals need no declaration: the first use adds the symbol and later uses with the same
    // spelling find it in ids_.
    for (auto& r : rules_)
      for (std::size_t i = 0; i < r.rhs.size(); ++i) {
        const std::string& s = r.rhs[i];
        if (s[0] != '\'' || ids_.count(s)) continue;
        int code = LiteralCode(s);
        if (code == 0) src_.FailAt(r.rhsLines[i], "'\\0' is the end of the input, not a token");
        // Two spellings of one character, such as 'A' and '\x41', would make two terminals with a
        // single token code, so the second is refused.
        for (auto& sym : g_.symbols)
          if (sym.code == code) src_.FailAt(r.rhsLines[i], s + " has the code of " + sym.name);
        AddSymbol(s, code, r.rhsLines[i]);
      }
    // No terminal may be added after this point, since IsTerminal() tells the two kinds apart by
    // this bound alone.
    g_.terminalCount = static_cast<int>(g_.symbols.size());
    AddSymbol("$accept", -1, 0);
    for (auto& r : rules_) {
      if (ids_.count(r.lhs) && ids_[r.lhs] < g_.terminalCount)
        src_.FailAt(r.line, r.lhs + " is a token and cannot have rules");
      // The alternatives of one name share its number; the first of them adds it.
      if (!ids_.count(r.lhs)) AddSymbol(r.lhs, -1, r.line);
    }
    std::string start = start_.empty() ? rules_[0].lhs : start_;
    if (!ids_.count(start) || ids_[start] < g_.terminalCount)
      src_.FailAt(startLine_, "the start symbol " + start + " has no rules");
    // $accept was added straight after the terminals, so its number is terminalCount. This
    // production must come first, as the table builder counts on it being rule 0.
    g_.productions.push_back({g_.terminalCount, {ids_[start], kEndSymbol}, "", 0, 0});
    for (auto& r : rules_) {
      Production p{ids_[r.lhs], {}, "", r.actionLine, r.line};
      for (std::size_t i = 0; i < r.rhs.size(); ++i) {
        auto it = ids_.find(r.rhs[i]);
        if (it == ids_.end()) src_.FailAt(r.rhsLines[i], r.rhs[i] + " is neither a token nor has rules");
        p.rhs.push_back(it->second);
      }
      p.action = Substitute(r.action, static_cast<int>(p.rhs.size()), r.actionLine);
      g_.productions.push_back(p);
    }
    CheckProductive();
    CheckReachable(ids_[start]);
  }

  // Replaces $$ and $n outside literals and comments.
  std::string Substitute(const std::string& code, int length, int line) {
    // In an alternative of three symbols, "{ $$ = $1 + $3; }" becomes "{ lalrResult = lalrRhs[1] +
    // lalrRhs[3]; }". A position below 1 or above length is reported at its line in the grammar.
    std::string out;
    for (std::size_t i = 0; i < code.size(); ++i) {
      char c = code[i];
      if (c == '\n') ++line;
      if (c == '"' || c == '\'') {
        std::size_t j = i + 1;
        while (j < code.size() && code[j] != c) j += code[j] == '\\' ? 2 : 1;
        out += code.substr(i, j + 1 - i);
        i = j;
        continue;
      }
      if (code.compare(i, 2, "//") == 0 || code.compare(i, 2, "/*") == 0) {
        std::size_t j = code[i + 1] == '/' ? code.find('\n', i) : code.find("*/", i + 2);
        j = j == std::string::npos ? code.size() : (code[i + 1] == '/' ? j : j + 2);
        line += static_cast<int>(std::count(code.begin() + i, code.begin() + j, '\n'));
        out += code.substr(i, j - i);
        i = j - 1;
        continue;
      }
      if (c != '$') {
        out += c;
        continue;
      }
      if (i + 1 < code.size() && code[i + 1] == '$') {
        out += "lalrResult";
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < code.size() && std::isdigit(static_cast<unsigned char>(code[j]))) ++j;
      if (j == i + 1) src_.FailAt(line, "'$' must be followed by '$' or a symbol position");
      int n = std::stoi(code.substr(i + 1, j - i - 1));
      if (n < 1 || n > length)
        src_.FailAt(line, "$" + std::to_string(n) + " is outside the alternative's " + std::to_string(length) + " symbols");
      out += "lalrRhs[" + std::to_string(n) + "]";
      // Goes back to the last digit, because the loop's ++i steps past it.
      i = j - 1;
    }
    return out;
  }

  // Starts with the terminals marked and marks a nonterminal once some rule of it has only marked
  // symbols, until a pass changes nothing. An empty rule qualifies at once, while a name whose
  // sole rule is "a: a 'x'" is never marked and fails.
  void CheckProductive() {
    std::vector<bool> productive(g_.symbols.size(), false);
    for (int s = 0; s < g_.terminalCount; ++s) productive[s] = true;
    for (bool changed = true; changed;) {
      changed = false;
      for (auto& p : g_.productions) {
        if (productive[p.lhs]) continue;
        bool all = std::all_of(p.rhs.begin(), p.rhs.end(), [&](int s) { return productive[s]; });
        if (all) productive[p.lhs] = changed = true;
      }
    }
    // Begins after $accept, which has no line in the input to report.
    for (std::size_t s = g_.terminalCount + 1; s < g_.symbols.size(); ++s)
      if (!productive[s]) src_.FailAt(g_.symbols[s].line, g_.symbols[s].name + " derives no finite sentence");
  }

  // Follows the right sides from the start symbol. Each symbol enters the work list at most once,
  // so recursive rules end as well. An unreached nonterminal keeps its number and its productions.
  void CheckReachable(int start) {
    std::vector<bool> reached(g_.symbols.size(), false);
    std::vector<int> work{start};
    reached[start] = true;
    while (!work.empty()) {
      int s = work.back();
      work.pop_back();
      for (auto& p : g_.productions)
        if (p.lhs == s)
          for (int r : p.rhs)
            if (!reached[r]) {
              reached[r] = true;
              work.push_back(r);
            }
    }
    for (std::size_t s = g_.terminalCount + 1; s < g_.symbols.size(); ++s)
      if (!reached[s])
        std::cerr << g_.path << ":" << g_.symbols[s].line << ": warning: " << g_.symbols[s].name
                  << " is never used\n";
  }

  struct Token {
    std::string name;
    int code;
    int line;
  };

  gen::SourceText src_;
  Grammar g_;
  std::vector<Token> tokens_;
  std::vector<RawRule> rules_;
  // Name to index in g_.symbols, for terminals and nonterminals alike; literals are keyed with
  // their quotes.
  std::map<std::string, int> ids_;
  std::string start_;
  int startLine_ = 1;
};

}  // namespace

Grammar ReadGrammarFile(const std::string& path) { return GrammarReader(path).Read(); }

}  // namespace lalr
