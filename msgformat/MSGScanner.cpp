#include "msgformat/MSGScanner.h"

#include <ostream>
#include <string_view>

#include "foundation/ParserEngine.h"
#include "foundation/XError.h"
#include "msgformat/ADRSParser.h"
#include "msgformat/DateHeader.h"
#include "msgformat/MSGScannerTables.h"

namespace {

int StartConditionOf(int mode) {
  using namespace MSGScannerTables;
  switch (mode) {
    case MSGMODE_BODY:
    case MSGMODE_TO_WIRE: return PLAIN_BODY;
    case MSGMODE_WIRE_BODY: return WIRE_BODY;
    case MSGMODE_LINE: return LINE;
    case MSGMODE_HEADER: return HEADER;
    case MSGMODE_VALUE: return VALUE;
    default: XERR_INTERNAL(kErrCatApp, kModMsgScanner);
  }
}

bool IsTooLong(const XError& e) { return e.MessageId() == BaseParser::kSymbolTooLong; }

RunChars AllBut(std::string_view stops) {
  RunChars run;
  run.fill(true);
  for (char c : stops) run[static_cast<unsigned char>(c)] = false;
  return run;
}

// In a header value and in a plain body every character but CR, LF and NUL
// is a token of its own that leaves the start condition as it is
// (MSGScanner.rules), so such runs are taken whole.  So it is in the wire
// form away from a line start: a dot there comes back as itself, and a dot
// before a line end gives the same text as the dot and the line end.  A NUL
// is left to Lex(): it comes back as the end.
constexpr std::string_view kTextStops("\r\n\0", 3);
const RunChars kTextRun = AllBut(kTextStops);
// At a line start of the wire form a dot is a stuffing dot or the end.
const RunChars kNoDotRun = AllBut(std::string_view("\r\n\0.", 4));
// A line read whole takes every character up to its CR LF.
const RunChars kLineRun = AllBut("\r\n");

// The characters of a header name, and the colon that ends one.
constexpr std::string_view kNameStops("\r\n :");
const RunChars kNameRun = AllBut(kNameStops);
const RunChars kColonRun = [] {
  RunChars run{};
  run[':'] = true;
  return run;
}();

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The end of the blanks and tabs from `k` on.
std::size_t BlanksEnd(std::string_view text, std::size_t k) {
  while (k < text.size() && IsBlank(text[k])) ++k;
  return k;
}

// No token could be told from the characters at hand.
constexpr int kNoQuickMatch = -1;
// Enough for a line end, the blanks of a continuation and the character
// after them, as most come.
constexpr int kValueEndPeek = 32;

}  // namespace

void MSGScanner::SetMode(int mode) {
  Begin(StartConditionOf(mode));
  lineStart_ = true;
}

void MSGScanner::Restart(int mode) {
  Reset();
  SetMode(mode);
}

// Only a field name with its colon and blanks, or a continuation break with
// its blanks, can outgrow the buffer, and neither holds a line end.  So
// after the buffer is dropped the rest of that header line, continuations
// and all, reads as value: the caller skips it.  A run of name characters
// that no colon ends is no name at all, whatever its length: its characters
// are dropped one by one as strays, so it is dropped whole and the header
// line is read on.
bool MSGScanner::LexInHeader(int& token) {
  for (;;) {
    try {
      token = LexHeaderToken();
      return true;
    } catch (const XError& e) {
      if (!IsTooLong(e)) throw;
    }
    if (StartCondition() != MSGScannerTables::HEADER || LongRunIsName()) break;
  }
  Restart(MSGMODE_VALUE);
  return false;
}

int MSGScanner::LexHeaderToken() {
  using namespace MSGScannerTables;
  int token = kNoQuickMatch;
  if (StartCondition() == HEADER) token = QuickFieldName(ViewAhead());
  else if (StartCondition() == VALUE) token = QuickValueEnd(ViewAhead());
  return token == kNoQuickMatch ? Lex() : token;
}

std::size_t MSGScanner::FieldNameEnd(std::string_view ahead, std::size_t* colon) const {
  const std::size_t k =
      static_cast<std::size_t>(FindFirstOf(kNameStops, ahead.data(), ahead.data() + ahead.size()) - ahead.data());
  if (k == 0 || k == ahead.size() || ahead[k] != ':') return 0;
  const std::size_t end = BlanksEnd(ahead, k + 1);
  if (end == ahead.size() || end >= static_cast<std::size_t>(Capacity())) return 0;
  if (colon) *colon = k;
  return end;
}

std::size_t MSGScanner::LineBreakEnd(std::string_view ahead, std::size_t k) const {
  if (ahead.size() - k < 3 || ahead[k] != '\r' || ahead[k + 1] != '\n') return 0;
  const std::size_t end = BlanksEnd(ahead, k + 2);
  return end < ahead.size() && end - k < static_cast<std::size_t>(Capacity()) ? end : 0;
}

int MSGScanner::QuickFieldName(std::string_view ahead) {
  const std::size_t end = FieldNameEnd(ahead);
  if (end == 0) return kNoQuickMatch;
  AcceptAhead(end + 1, 0, static_cast<int>(end));
  Begin(MSGScannerTables::VALUE);
  return MSG_FIELD_NAME;
}

int MSGScanner::QuickValueEnd(std::string_view ahead) {
  const std::size_t end = LineBreakEnd(ahead, 0);
  if (end == 0) return kNoQuickMatch;
  AcceptAhead(end + 1, 0, static_cast<int>(end));
  if (end > 2) return ' ';
  Begin(MSGScannerTables::HEADER);
  return MSG_END_OF_LINE;
}

bool MSGScanner::QuickHeaderLines(MsgFields& fields, std::string& value) {
  const std::string_view view = ViewAhead();
  // Lines are read one after another in the view; the last one's CR LF
  // ends up as the token, as if each had been read on its own.
  std::size_t line = 0;
  std::size_t lastRunEnd = std::string_view::npos;
  for (;;) {
    const std::string_view ahead = view.substr(line);
    std::size_t colon;
    const std::size_t nameEnd = FieldNameEnd(ahead, &colon);
    if (nameEnd == 0) break;
    // The value's runs, joined by one blank for each continuation break.
    std::size_t k = nameEnd;
    std::size_t runEnd;
    std::size_t breakEnd;
    bool joined = false;
    bool whole = true;
    for (;;) {
      runEnd = static_cast<std::size_t>(FindFirstOf(kTextStops, ahead.data() + k, ahead.data() + ahead.size()) -
                                        ahead.data());
      breakEnd = LineBreakEnd(ahead, runEnd);
      if (breakEnd == 0) {
        whole = false;
        break;
      }
      if (breakEnd == runEnd + 2) break;
      if (!joined) value.clear();
      value.append(ahead.substr(k, runEnd - k)).push_back(' ');
      joined = true;
      k = breakEnd;
    }
    if (!whole) break;
    // NextField's lookup: leading tabs skipped, up to the colon.
    std::size_t name = 0;
    while (ahead[name] == '\t') ++name;
    const std::uint16_t field = MsgFields::FieldIndex(ahead.substr(name, colon - name));
    if (field != kFieldUnknown) {
      if (joined) fields.Set(field, value.append(ahead.substr(k, runEnd - k)));
      else fields.Set(field, ahead.substr(k, runEnd - k));
    }
    lastRunEnd = line + runEnd;
    line = lastRunEnd + 2;
  }
  if (lastRunEnd == std::string_view::npos) return false;
  AcceptAhead(lastRunEnd + 3, lastRunEnd, 2);
  SetMode(MSGMODE_HEADER);
  return true;
}

bool MSGScanner::LongRunIsName() {
  if (Pending().find(':') != std::string::npos) return true;
  TakeRun(kNameRun, nullptr);
  return TakeRun(kColonRun, nullptr) == 1;
}

void MSGScanner::SkipValue() {
  // A NUL inside the value is skipped too: the real end resets the start
  // condition.
  int token;
  while (StartCondition() == MSGScannerTables::VALUE) {
    TakeRun(kTextRun, nullptr);
    LexInHeader(token);
  }
}

std::uint16_t MSGScanner::NextField(std::string* name) {
  int token = 0;
  do {
    SkipValue();
    SetMode(MSGMODE_HEADER);
  } while (!LexInHeader(token));
  if (token == 0) return kFieldEof;
  if (token != MSG_FIELD_NAME) return kFieldBody;
  std::string_view text(Text(), static_cast<std::size_t>(Length()));
  while (!text.empty() && text.front() == '\t') text.remove_prefix(1);
  if (name) name->assign(text);
  return MsgFields::FieldIndex(text.substr(0, text.find(':')));
}

bool MSGScanner::ReadValueInto(std::string& value) {
  SetMode(MSGMODE_VALUE);
  for (;;) {
    TakeRun(kTextRun, &value);
    int token;
    if (!LexInHeader(token)) {
      SkipValue();
      value.clear();
      return false;
    }
    if (token == 0 || token == MSG_END_OF_LINE) return true;
    value += static_cast<char>(token & 0xff);
  }
}

std::string MSGScanner::ReadValue() {
  std::string value;
  ReadValueInto(value);
  return value;
}

void MSGScanner::ReadFields(MsgFields& fields) {
  std::string value;
  for (;;) {
    if (StartCondition() != MSGScannerTables::VALUE) {
      // What NextField would do first.
      SetMode(MSGMODE_HEADER);
      if (QuickHeaderLines(fields, value)) continue;
    }
    std::uint16_t field = NextField();
    if (field == kFieldBody || field == kFieldEof) return;
    if (field == kFieldUnknown) continue;
    value.clear();
    if (ReadValueInto(value)) fields.Set(field, value);
  }
}

AbsDate MSGScanner::ReadDateValue() {
  AbsDate date;
  if (!ParseHeaderDate(ReadValue(), date)) return AbsDate();
  return date;
}

bool MSGScanner::ReadAddressValue(AddressHandler& handler) {
  ADRSParser parser;
  return parser.ParseString(ReadValue(), handler);
}

long MSGScanner::TakeBodyRun(std::string* out) {
  if (StartCondition() != MSGScannerTables::WIRE_BODY) return TakeRun(kTextRun, out);
  if (!lineStart_) return TakeRun(kTextRun, out);
  const long taken = TakeRun(kNoDotRun, out);
  if (taken == 0) return 0;
  // Each of them was a character token that cleared the line start.
  lineStart_ = false;
  return taken + TakeRun(kTextRun, out);
}

void MSGScanner::CopyBodyPrefixed(std::ostream& out, int mode, const std::string& prefix) {
  SetMode(mode);
  const bool toWire = mode == MSGMODE_TO_WIRE;
  if (toWire) out << "\r\n";
  bool atLineStart = true;
  auto startLine = [&](char first) {
    // The wire form doubles a dot that starts a line.
    if (toWire && (prefix.empty() ? first == '.' : prefix.front() == '.')) out << '.';
    out << prefix;
    atLineStart = false;
  };
  std::string run;
  for (;;) {
    run.clear();
    if (TakeBodyRun(&run) > 0) {
      if (atLineStart) startLine(run.front());
      out.write(run.data(), static_cast<std::streamsize>(run.size()));
    }
    const int token = Lex();
    if (token == 0 || token == MSG_END_OF_BODY) break;
    if (token == MSG_END_OF_LINE || token == MSG_DOT_LINE_END) {
      out << (token == MSG_DOT_LINE_END ? ".\r\n" : "\r\n");
      atLineStart = true;
      continue;
    }
    if (atLineStart) startLine(static_cast<char>(token));
    out.put(static_cast<char>(token & 0xff));
  }
  if (!atLineStart) out << "\r\n";
  if (toWire) out << ".\r\n";
}

void MSGScanner::SkipBody() {
  SetMode(MSGMODE_WIRE_BODY);
  for (;;) {
    TakeBodyRun(nullptr);
    const int token = Lex();
    if (token == 0 || token == MSG_END_OF_BODY) return;
  }
}

int MSGScanner::ReadRestOfLine() {
  line_.assign(1, Text()[0]);
  for (;;) {
    InputRun(kLineRun, &line_);
    const int ch = Input();
    if (ch == kEndOfInput) return MSG_LINE;
    if (ch == '\n') {
      if (line_.back() != '\r') continue;
      line_ += '\n';
      return MSG_LINE;
    }
    line_ += static_cast<char>(ch);
  }
}

std::string MSGScanner::ReadLine() {
  SetMode(MSGMODE_LINE);
  if (Lex() != MSG_LINE) return std::string();
  return line_;
}
