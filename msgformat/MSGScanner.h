#pragma once
// MSGScanner: reads the text of a message from a stream: header lines with
// their names and values (continuation lines joined), and the body, plain or
// in the dot-stuffed wire form that ends at a line holding one ".".  Its
// tables and Lex() are generated from MSGScanner.rules.
//
// Line ends are CR LF.  A LF that does not follow a CR is dropped, so the
// next line runs on: readers of outside text files convert their line ends
// first (ToCrLfLineEnds, LineEnds.h).
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "foundation/AbsDate.h"
#include "foundation/ScannerEngine.h"
#include "msgformat/AddressHandler.h"
#include "msgformat/MsgFields.h"

// Tokens besides 0 (the end) and the characters, which come back as signed
// bytes: 128 to 255 are negative, and a NUL is 0, which every reader takes
// for the end of the input.
enum MsgToken : int {
  MSG_END_OF_BODY = 300,
  MSG_END_OF_LINE = 301,
  MSG_LINE = 302,
  MSG_FIELD_NAME = 303,
  MSG_END_OF_HEADER = 304,
  MSG_DOT_LINE_END = 305,
};

// Reading modes.
enum MsgMode : int {
  MSGMODE_BODY = 0,       // a plain body
  MSGMODE_WIRE_BODY = 1,  // a dot-stuffed body up to its "." line
  MSGMODE_TO_WIRE = 2,    // a plain body, copied into the wire form
  MSGMODE_LINE = 3,       // whole lines
  MSGMODE_HEADER = 4,     // header lines
  MSGMODE_VALUE = 5,      // a header value
};

using MSGSTYPE = std::int16_t;

class MSGScanner : public GScanner<MSGSTYPE> {
 public:
  static constexpr int kBufferSize = 128;

  explicit MSGScanner(std::istream& input) : GScanner(input, kBufferSize) {}
  int Lex() override;

  // A mode above 5 is an internal error.
  void SetMode(int mode);
  // Reset, then SetMode.
  void Restart(int mode);

  // The row of the next header line's name (kFieldUnknown for a name not in
  // the table), kFieldBody at the blank line or a line that is not a header
  // line, kFieldEof at the end.  `name` receives the name as written, with
  // its colon and the blanks after it.  The value stays unread: ReadValue
  // reads it, the next NextField skips it.  A header line whose name, or one
  // of whose continuation breaks, does not fit the scanner's buffer is
  // skipped whole.
  std::uint16_t NextField(std::string* name = nullptr);
  // The current header value, continuation breaks joined as one blank; empty
  // when the line is skipped as too long.
  std::string ReadValue();
  void SkipValue();
  // Reads the header into `fields`; a later line of a field wins, unknown and
  // skipped lines are left out.  The scanner then stands at the body.
  void ReadFields(MsgFields& fields);
  // The current header value as a date; UNKNOWN when it is none.
  AbsDate ReadDateValue();
  // The current header value as an address list for `handler`; true when it
  // parses whole.
  bool ReadAddressValue(AddressHandler& handler);

  // Copies the rest of the input in `mode` (0 plain, 1 from the wire form,
  // 2 into the wire form) with CR LF line ends, the prefix before every line
  // that is not empty.
  void CopyBodyPrefixed(std::ostream& out, int mode, const std::string& prefix);
  void CopyBody(std::ostream& out, int mode) { CopyBodyPrefixed(out, mode, std::string()); }
  // Reads a dot-stuffed body up to its "." line.
  void SkipBody();
  // The next line with its CR LF, whatever its length; a last line without
  // one comes as it stands.  Empty at the end.
  std::string ReadLine();

 private:
  int CharToken() const { return static_cast<signed char>(Text()[0]); }
  // Lex() in HEADER and VALUE, the common tokens there told at a glance.
  int LexHeaderToken();
  // Where the token of a field name with its colon and blanks at the start
  // of `ahead` ends, or 0 when there is none or the character after it is
  // not at hand; `colon` receives the colon's place.
  std::size_t FieldNameEnd(std::string_view ahead, std::size_t* colon = nullptr) const;
  // The same for a CR LF at `k` with the blanks after it (a continuation
  // break, or the end of a value when there are none).
  std::size_t LineBreakEnd(std::string_view ahead, std::size_t k) const;
  int QuickFieldName(std::string_view ahead);
  int QuickValueEnd(std::string_view ahead);
  // The header lines of the common shape at the start of the characters at
  // hand, read whole, their values stored in `fields` (`value` is scratch
  // space); false, with nothing read, when the first is of another shape.
  // Leaves the scanner as NextField and ReadValue would after the last.
  bool QuickHeaderLines(MsgFields& fields, std::string& value);
  // The characters of a body that the rules would return one token each,
  // taken whole (TakeRun); their number.
  long TakeBodyRun(std::string* out);
  // Lex() in a header line; false when the line was too long for the buffer
  // and has been skipped up to the next header line.
  bool LexInHeader(int& token);
  // After a match in HEADER outgrew the buffer: whether it was a field name.
  // When it was not, its characters have been dropped.
  bool LongRunIsName();
  bool ReadValueInto(std::string& value);
  // The line from the token's character up to and with its CR LF, or to the
  // end of the input; a lone LF is dropped and the line runs on.
  int ReadRestOfLine();

  bool lineStart_ = true;  // in the wire form: at the start of a line
  std::string line_;       // the last MSG_LINE
};
