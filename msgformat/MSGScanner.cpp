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

// In a header value every character but CR, LF and NUL is a token of its
// own that leaves the scanner in VALUE (MSGScanner.rules), so such runs are
// taken whole.  A NUL is left to Lex(): it comes back as the end.
const RunChars kValueRun = AllBut(std::string_view("\r\n\0", 3));

// The characters of a header name, and the colon that ends one.
const RunChars kNameRun = AllBut("\r\n :");
const RunChars kColonRun = [] {
  RunChars run{};
  run[':'] = true;
  return run;
}();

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
      token = Lex();
      return true;
    } catch (const XError& e) {
      if (!IsTooLong(e)) throw;
    }
    if (StartCondition() != MSGScannerTables::HEADER || LongRunIsName()) break;
  }
  Restart(MSGMODE_VALUE);
  return false;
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
    TakeRun(kValueRun, nullptr);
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
    TakeRun(kValueRun, &value);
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
  for (;;) {
    std::uint16_t field = NextField();
    if (field == kFieldBody || field == kFieldEof) return;
    if (field == kFieldUnknown) continue;
    std::string value;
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

void MSGScanner::CopyBodyPrefixed(std::ostream& out, int mode, const std::string& prefix) {
  SetMode(mode);
  const bool toWire = mode == MSGMODE_TO_WIRE;
  if (toWire) out << "\r\n";
  bool atLineStart = true;
  for (;;) {
    const int token = Lex();
    if (token == 0 || token == MSG_END_OF_BODY) break;
    if (token == MSG_END_OF_LINE || token == MSG_DOT_LINE_END) {
      out << (token == MSG_DOT_LINE_END ? ".\r\n" : "\r\n");
      atLineStart = true;
      continue;
    }
    if (atLineStart) {
      // The wire form doubles a dot that starts a line.
      if (toWire && (prefix.empty() ? token == '.' : prefix.front() == '.')) out << '.';
      out << prefix;
      atLineStart = false;
    }
    out.put(static_cast<char>(token & 0xff));
  }
  if (!atLineStart) out << "\r\n";
  if (toWire) out << ".\r\n";
}

void MSGScanner::SkipBody() {
  SetMode(MSGMODE_WIRE_BODY);
  for (;;) {
    const int token = Lex();
    if (token == 0 || token == MSG_END_OF_BODY) return;
  }
}

int MSGScanner::ReadRestOfLine() {
  line_.assign(1, Text()[0]);
  for (;;) {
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
