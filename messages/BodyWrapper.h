#pragma once
// BodyWrapper: turns the text of a message body into wire lines: CR LF line
// ends, long lines wrapped at the line length, and a second "." before every
// line that begins with one.
#include <iosfwd>
#include <string>
#include <string_view>

struct WrapOptions {
  int width = 0;         // 0: no wrapping; else at least kMinWidth
  std::string markers;   // a line beginning with one of these is quoted text
  int tabs = 0;          // tab stops every this many columns; 0: a tab is one column

  static constexpr int kMinWidth = 10;
  // Message/LineLength, Article/QuotedTextMarkers and Article/TabSpacing.
  static WrapOptions FromSettings();
};

// Writes wire lines and doubles the "." that begins one.
class WireLineWriter {
 public:
  explicit WireLineWriter(std::ostream& out) : out_(out) {}
  void Put(std::string_view text);
  void Put(char c) { Put(std::string_view(&c, 1)); }
  void EndLine();
  bool AtLineStart() const { return lineStart_; }

 private:
  std::ostream& out_;
  bool lineStart_ = true;
};

class BodyWrapper {
 public:
  // A signature is never wrapped.
  BodyWrapper(std::ostream& out, const WrapOptions& options, bool isSignature);

  // CR is ignored; LF ends the line.
  void Put(char c);
  // Ends a last line that has no LF.
  void Finish();

 private:
  enum class Mode { kBuffered, kUnbuffered, kSkipBlanks };

  static bool IsBlank(char c) { return c == ' ' || c == '\t'; }
  void EndInputLine();
  void WrapPut(char c);
  // The column is at the width and c arrives; true when c still goes into
  // the buffer.
  bool Break(char c);
  void StartPiece(Mode mode);
  int Advance(int column, char c) const;

  WireLineWriter writer_;
  WrapOptions options_;
  bool isSignature_;
  bool lineBegun_ = false;  // a character of this input line has come
  bool wrap_ = false;       // this input line is wrapped
  Mode mode_ = Mode::kBuffered;
  std::string buffer_;      // the output line not yet written
  int column_ = 0;
  std::size_t wordStart_ = 0;   // where the last word began in the buffer
  std::size_t blankStart_ = 0;  // where the last run of blanks after a word began
};

// The text of `in` as wrapped wire lines, with the options of the settings.
void WriteWrappedBody(std::ostream& out, std::istream& in, bool isSignature);
void WriteWrappedBody(std::ostream& out, std::istream& in, bool isSignature,
                      const WrapOptions& options);
