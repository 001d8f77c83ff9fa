/*
 * Reads a scanner's rules file in one forward pass and returns it as a ScannerSpec with parsed
 * patterns. One cursor runs through the definitions, the rules and the trailer, so the three
 * readers must be called in that order. Definitions come first because rule patterns are parsed
 * against the named patterns and start conditions gathered there. Checks that need the complete
 * rule list run last, and only then is the result handed over.
 */
#include "scangen/RulesFile.h"

#include <algorithm>
#include <sstream>

#include "common/GenSupport.h"

namespace scan {

namespace {

// Numbers start at 1, so a full file uses 1 to 511 and no rule has number 0.
constexpr int kMaxRules = 511;  // rule numbers take 9 bits of an accept entry

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Also applied to what is left of a line after a pattern or a closing brace, so a // comment may
// follow either one.
bool IsCommentOrBlank(const std::string& line) {
  std::string t = Trim(line);
  return t.empty() || t.rfind("//", 0) == 0;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

class RulesReader {
 public:
  explicit RulesReader(const std::string& path) : src_(path) { spec_.path = path; }

  ScannerSpec Read() {
    ReadDefinitions();
    ReadRules();
    gen::ReadTrailer(src_, spec_);
    Check();
    // The spec is a member, so it needs an explicit move to avoid a copy. The reader is spent
    // afterwards.
    return std::move(spec_);
  }

 private:
  void ReadDefinitions() {
    for (;;) {
      if (src_.AtEnd()) src_.Fail("the rules section (after %%) is missing");
      // Taken before anything is consumed, so that faults found later still point at this line.
      const int line = src_.Line();
      if (gen::ReadCodeBlock(src_, spec_)) continue;
      std::string text = src_.RestOfLine();
      if (IsCommentOrBlank(text)) continue;
      // Must come before the test for '%', or the separator would be taken for an unknown
      // directive.
      if (Trim(text) == "%%") return;
      if (text[0] == '%') {
        Directive(text, line);
      } else if (text[0] == ' ' || text[0] == '\t') {
        src_.FailAt(line, "a definition starts in the first column");
      } else {
        Definition(text, line);
      }
    }
  }

  void Directive(const std::string& text, int line) {
    std::vector<std::string> w = Words(text);
    const std::string& d = w[0];
    if (d == "%class") {
      if (w.size() != 2) src_.FailAt(line, "%class takes one class name");
      spec_.className = w[1];
    } else if (d == "%error") {
      if (w.size() != 3) src_.FailAt(line, "%error takes a category and a module number");
      spec_.errorCategory = static_cast<unsigned>(std::stoul(w[1]));
      spec_.errorModule = static_cast<unsigned>(std::stoul(w[2]));
      if (spec_.errorCategory > 255 || spec_.errorModule > 511) src_.FailAt(line, "%error out of range");
    } else if (d == "%x" || d == "%s") {
      if (w.size() < 2) src_.FailAt(line, d + " needs at least one start condition name");
      for (std::size_t i = 1; i < w.size(); ++i) {
        if (!gen::IsIdentifier(w[i])) src_.FailAt(line, "bad start condition name " + w[i]);
        if (ConditionIndex(w[i]) >= 0) src_.FailAt(line, "start condition " + w[i] + " declared twice");
        // Rules refer to a condition by its position here, so declaration order fixes the indexes.
        spec_.conditions.push_back({w[i], d == "%x"});
      }
    } else {
      src_.FailAt(line, "unknown directive " + d);
    }
  }

  void Definition(const std::string& text, int line) {
    std::size_t end = text.find_first_of(" \t");
    if (end == std::string::npos) src_.FailAt(line, "a definition needs a pattern after its name");
    std::string name = text.substr(0, end);
    if (!gen::IsIdentifier(name)) src_.FailAt(line, "bad definition name " + name);
    std::size_t at = text.find_first_not_of(" \t", end);
    ParsedPattern p = ParsePattern(text, at, false, definitions_, spec_.path, line);
    if (!IsCommentOrBlank(text.substr(at + p.length)))
      src_.FailAt(line, "unexpected text after the definition's pattern");
    // Stored only after parsing, so a pattern can use just the definitions above it. A repeated
    // name replaces the earlier pattern for later uses.
    definitions_[name] = p.head;
  }

  // Returns -1 for an unknown name, which serves both the duplicate test in Directive and the
  // lookup in Conditions.
  int ConditionIndex(const std::string& name) const {
    for (std::size_t i = 0; i < spec_.conditions.size(); ++i)
      if (spec_.conditions[i].name == name) return static_cast<int>(i);
    return -1;
  }

  void ReadRules() {
    // INITIAL is supplied only when the file declares no condition at all. A file that declares
    // some must list INITIAL too if its rules name it.
    if (spec_.conditions.empty()) spec_.conditions.push_back({"INITIAL", false});
    std::vector<Rule*> pendingShared;  // rules whose action is "|"
    while (!src_.AtEnd()) {
      if (src_.StartsWith("%%")) {
        src_.RestOfLine();
        break;
      }
      const int line = src_.Line();
      std::size_t lineEnd = 0;
      // The line is only peeked at, because a brace action may run over several lines and has to
      // be read from the source itself.
      std::string text = PeekLine(lineEnd);
      if (IsCommentOrBlank(text)) {
        src_.RestOfLine();
        continue;
      }
      if (text[0] == ' ' || text[0] == '\t') src_.FailAt(line, "a rule starts in the first column");
      Rule rule;
      rule.number = static_cast<int>(spec_.rules.size()) + 1;
      rule.line = line;
      std::size_t pos = Conditions(text, rule, line);
      ParsedPattern p = ParsePattern(text, pos, true, definitions_, spec_.path, line);
      rule.atLineStart = p.atLineStart;
      rule.head = p.head;
      rule.context = p.context;
      // Moves the source past the prefix and pattern just parsed from the copy. For "<A,B>ab+
      // return 1;" the pattern starts at 5 and has length 3, so 8 characters are skipped and the
      // action follows after the blank.
      src_.Skip(pos + p.length);
      src_.SkipBlanks();
      bool shared = false;
      if (src_.Peek() == '{') {
        rule.actionLine = src_.Line();
        rule.action = gen::ReadBraceBlock(src_);
        if (!IsCommentOrBlank(src_.RestOfLine()))
          src_.Fail("unexpected text after the action's closing brace");
      } else {
        rule.actionLine = src_.Line();
        std::string action = Trim(src_.RestOfLine());
        if (action == "|") {
          shared = true;
        } else {
          rule.action = action;
        }
      }
      spec_.rules.push_back(rule);
      if (shared) {
        // Only the number of entries counts. The waiting rules are found by position, since
        // pointers into spec_.rules would dangle when the vector grows.
        pendingShared.push_back(nullptr);
      } else {
        // Rules ending in "|" take the action of the next rule that has one.
        std::size_t n = pendingShared.size();
        // The waiting rules sit directly before the one just added. With 5 rules and n = 2,
        // indexes 2 and 3 take the action of index 4.
        for (std::size_t i = 0; i < n; ++i) {
          Rule& r = spec_.rules[spec_.rules.size() - 1 - n + i];
          r.action = rule.action;
          r.actionLine = rule.actionLine;
        }
        pendingShared.clear();
      }
    }
    if (!pendingShared.empty()) src_.Fail("the last rule's action is \"|\"");
  }

  std::string PeekLine(std::size_t& length) const {
    std::string line;
    for (std::size_t i = 0; src_.Peek(i) != '\n' && src_.Peek(i) != '\0'; ++i) line += src_.Peek(i);
    length = line.size();
    return line;
  }

  // Reads a <A,B> or <*> prefix into the rule; returns where the pattern starts.
  std::size_t Conditions(const std::string& text, Rule& rule, int line) {
    // A leading '<' is always read as a prefix, so a pattern that begins with that character has
    // to quote it. Without a prefix the rule joins the inclusive conditions only, whereas <*> also
    // covers the exclusive ones.
    if (text[0] != '<') {
      for (std::size_t i = 0; i < spec_.conditions.size(); ++i)
        if (!spec_.conditions[i].exclusive) rule.conditions.push_back(static_cast<int>(i));
      if (rule.conditions.empty())
        src_.FailAt(line, "a rule without <conditions> needs an inclusive (%s) start condition");
      return 0;
    }
    std::size_t close = text.find('>');
    if (close == std::string::npos) src_.FailAt(line, "'>' expected after the start conditions");
    std::string list = text.substr(1, close - 1);
    if (list == "*") {
      for (std::size_t i = 0; i < spec_.conditions.size(); ++i) rule.conditions.push_back(static_cast<int>(i));
      return close + 1;
    }
    std::stringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
      name = Trim(name);
      int index = ConditionIndex(name);
      if (index < 0) src_.FailAt(line, "undeclared start condition " + name);
      // A name listed twice, as in <A,A>, is entered once.
      if (std::find(rule.conditions.begin(), rule.conditions.end(), index) == rule.conditions.end())
        rule.conditions.push_back(index);
    }
    return close + 1;
  }

  void Check() {
    if (spec_.className.empty()) src_.FailAt(1, "%class is missing");
    if (spec_.rules.empty()) src_.Fail("there are no rules");
    if (static_cast<int>(spec_.rules.size()) > kMaxRules) src_.Fail("more than 511 rules");
    int contexts = 0;
    for (const Rule& r : spec_.rules) {
      // A match of no characters would not move the scanner forward. So x* is refused as a whole
      // pattern, while x+ passes.
      if (Nullable(*r.head)) src_.FailAt(r.line, "the pattern matches the empty text");
      if (r.context) {
        if (Nullable(*r.context)) src_.FailAt(r.line, "the trailing context matches the empty text");
        ++contexts;
      }
    }
    if (contexts > 126) src_.Fail("more than 126 rules with trailing context");
  }

  gen::SourceText src_;
  ScannerSpec spec_;
  // Parsed rules share these trees through their pointers, so the nodes outlive the map.
  Definitions definitions_;
};

}  // namespace

ScannerSpec ReadRulesFile(const std::string& path) { return RulesReader(path).Read(); }

}  // namespace scan
