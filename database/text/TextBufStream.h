#pragma once
// OTextBufStream: an output stream whose output becomes the contents of a
// TextBuf.  Output is cut silently at the buffer's limit; when the stream goes
// away its output is flushed and the text ends with CR LF.
#include <ostream>

#include "database/store/GenericStreamBuf.h"
#include "database/text/TextBuf.h"

class TextBufStreamBuf : public GenericStreamBuf {
 public:
  explicit TextBufStreamBuf(TextBuf& target) : GenericStreamBuf(kWrite), target_(&target) {}
  // Ends the text with CR LF (pending output is the stream's to flush).
  ~TextBufStreamBuf() override;

 protected:
  // Appends what fits; always succeeds.
  int RawWrite(const char* buf, int n) override;

 private:
  TextBuf* target_;
};

// Holds the buffer, so that it exists before the stream that uses it.
class TextBufStreamBase {
 protected:
  explicit TextBufStreamBase(TextBuf& target) : buf_(target) {}
  TextBufStreamBuf buf_;
};

class OTextBufStream : private TextBufStreamBase, public std::ostream {
 public:
  // Empties the TextBuf.
  explicit OTextBufStream(TextBuf& target);
  ~OTextBufStream() override;
};
