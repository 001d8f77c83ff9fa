/*
 * Runs body text one character at a time through a small state machine and on to a line writer
 * that ends lines and doubles leading dots. The first character of an input line decides whether
 * it is wrapped. Unwrapped text goes straight through; wrapped text waits in a buffer until a
 * break or a line end settles where it is cut. Finish must come last, or buffered text is lost.
 */
#include "messages/BodyWrapper.h"

#include <istream>
#include <ostream>

#include "foundation/ParamTable.h"

WrapOptions WrapOptions::FromSettings() {
  WrapOptions options;
  options.width = ParamTable::GetInt(kParamMessageLineLength);
  // Zero stays zero, since it turns wrapping off; 5 or a negative setting becomes 10.
  if (options.width != 0 && options.width < kMinWidth) options.width = kMinWidth;
  options.markers = ParamTable::GetString(kParamArticleQuotedTextMarkers);
  options.tabs = ParamTable::GetInt(kParamArticleTabSpacing);
  if (options.tabs < 0) options.tabs = 0;
  return options;
}

void WireLineWriter::Put(std::string_view text) {
  // Empty text must not clear lineStart_, or a dot opening the next piece would go out undoubled.
  if (text.empty()) return;
  // A line of "." alone would end the message on the wire.
  if (lineStart_ && text.front() == '.') out_.put('.');
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  lineStart_ = false;
}

void WireLineWriter::EndLine() {
  out_ << "\r\n";
  lineStart_ = true;
}

BodyWrapper::BodyWrapper(std::ostream& out, const WrapOptions& options, bool isSignature)
    : writer_(out), options_(options), isSignature_(isSignature) {
  if (options_.width != 0 && options_.width < WrapOptions::kMinWidth) {
    options_.width = WrapOptions::kMinWidth;
  }
}

void BodyWrapper::Put(char c) {
  if (c == '\r') return;
  if (c == '\n') {
    EndInputLine();
    return;
  }
  if (!lineBegun_) {
    lineBegun_ = true;
    wrap_ = !isSignature_ && options_.width != 0 &&
            options_.markers.find(c) == std::string::npos;
  }
  if (wrap_) {
    WrapPut(c);
  } else {
    writer_.Put(c);
  }
}

void BodyWrapper::Finish() {
  // Text that ended in LF leaves an empty buffer at a line start, so no extra line is added.
  if (!buffer_.empty() || !writer_.AtLineStart()) EndInputLine();
  lineBegun_ = false;
}

void BodyWrapper::EndInputLine() {
  writer_.Put(buffer_);
  writer_.EndLine();
  lineBegun_ = false;
  StartPiece(Mode::kBuffered);
}

void BodyWrapper::StartPiece(Mode mode) {
  mode_ = mode;
  buffer_.clear();
  column_ = 0;
  wordStart_ = 0;
  blankStart_ = 0;
}

int BodyWrapper::Advance(int column, char c) const {
  // With stops every 8 columns, a tab at column 3 moves to 8 and one at column 8 to 16.
  if (c == '\t' && options_.tabs > 0) return (column / options_.tabs + 1) * options_.tabs;
  return column + 1;
}

void BodyWrapper::WrapPut(char c) {
  const bool blank = IsBlank(c);
  if (mode_ == Mode::kSkipBlanks) {
    if (blank) return;
    mode_ = Mode::kBuffered;
  }
  if (mode_ == Mode::kUnbuffered) {
    // The rest of a word longer than the line: written as it comes, up to
    // the blank that ends it.
    if (blank) {
      writer_.EndLine();
      StartPiece(Mode::kSkipBlanks);
    } else {
      writer_.Put(c);
    }
    return;
  }
  const std::size_t n = buffer_.size();
  // Both starts are updated before Break uses them: at width 10, "hello worl" followed by a blank
  // sets blankStart_ to 10, so the full line goes out uncut.
  if (n > 0 && blank && !IsBlank(buffer_.back())) blankStart_ = n;
  if (n > 0 && !blank && IsBlank(buffer_.back())) wordStart_ = n;
  if (column_ >= options_.width && !Break(c)) return;
  buffer_ += c;
  column_ = Advance(column_, c);
}

bool BodyWrapper::Break(char c) {
  if (wordStart_ != blankStart_) {
    // Cut before the blanks that follow the last whole word; nothing when
    // the line began with blanks before its first, overlong word.
    writer_.Put(std::string_view(buffer_).substr(0, blankStart_));
    writer_.EndLine();
    if (IsBlank(c)) {
      StartPiece(Mode::kSkipBlanks);
      return false;
    }
    // At width 10, "hello worl" followed by "d" has just written "hello"; "worl" is copied before
    // StartPiece clears the buffer, and "d" then joins it on the next line.
    const std::string word = buffer_.substr(wordStart_);
    StartPiece(Mode::kBuffered);
    buffer_ = word;
    // A word holds no tabs, so its length is also its column.
    column_ = static_cast<int>(word.size());
    return true;
  }
  if (buffer_.empty() || IsBlank(buffer_.front())) {
    // Nothing but blanks so far: they are dropped.
    writer_.EndLine();
    StartPiece(Mode::kSkipBlanks);
    if (IsBlank(c)) return false;
    mode_ = Mode::kBuffered;
    return true;
  }
  // One word wider than the line: it stays whole.
  writer_.Put(buffer_);
  buffer_.clear();
  if (IsBlank(c)) {
    writer_.EndLine();
    StartPiece(Mode::kSkipBlanks);
  } else {
    writer_.Put(c);
    mode_ = Mode::kUnbuffered;
  }
  return false;
}

void WriteWrappedBody(std::ostream& out, std::istream& in, bool isSignature,
                      const WrapOptions& options) {
  BodyWrapper wrapper(out, options, isSignature);
  char c;
  while (in.get(c)) wrapper.Put(c);
  wrapper.Finish();
}

void WriteWrappedBody(std::ostream& out, std::istream& in, bool isSignature) {
  WriteWrappedBody(out, in, isSignature, WrapOptions::FromSettings());
}
