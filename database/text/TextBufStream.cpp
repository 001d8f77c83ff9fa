/*
 * Sends stream output to a TextBuf emptied at the start; the destructor has to flush before buf_
 * goes and adds the closing CR LF.
 */
#include "database/text/TextBufStream.h"

TextBufStreamBuf::~TextBufStreamBuf() { target_->EnsureCRLF(); }

int TextBufStreamBuf::RawWrite(const char* buf, int n) {
  if (n > 0) target_->AppendRaw(buf, static_cast<std::uint32_t>(n));
  return 1;
}

OTextBufStream::OTextBufStream(TextBuf& target)
    : TextBufStreamBase(target), std::ostream(&buf_) {
  target.Clear();
}

OTextBufStream::~OTextBufStream() { flush(); }
