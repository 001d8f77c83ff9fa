/*
 * Turns stream calls into block-wise RawRead and RawWrite, which derived classes override; the
 * base versions here report end of input and failed output. One buffer serves the stream: the
 * caller's array from setbuf, the one-character reserve, or a heap block allocated at the first
 * transfer. The mode decides whether underflow or overflow does anything but return eof.
 */
#include "database/store/GenericStreamBuf.h"

#include <climits>

int GenericStreamBuf::RawRead(char*, int) { return 0; }

int GenericStreamBuf::RawWrite(const char*, int) { return 0; }

void GenericStreamBuf::AllocateBuffer() {
  owned_ = std::make_unique<char[]>(kDefaultBufferSize);
  base_ = owned_.get();
  size_ = kDefaultBufferSize;
}

std::streambuf* GenericStreamBuf::setbuf(char* s, std::streamsize n) {
  if (HasBuffer()) return nullptr;
  if (!s || n < 2) {
    base_ = &reserve_;
    size_ = 1;
  } else {
    // The caller's array is used in place and not owned, so it must outlive the stream's use of
    // it.
    base_ = s;
    size_ = static_cast<std::size_t>(n);
  }
  return this;
}

bool GenericStreamBuf::WritePending() {
  const std::ptrdiff_t n = pptr() - pbase();
  if (n <= 0) return true;
  const bool ok = RawWrite(pbase(), static_cast<int>(n)) != 0;
  // The put area restarts either way; what failed is not offered again.
  setp(pbase(), epptr());
  return ok;
}

GenericStreamBuf::int_type GenericStreamBuf::underflow() {
  if (mode_ != kRead) return traits_type::eof();
  if (HasUnreadInput()) return traits_type::to_int_type(*gptr());
  if (!WritePending()) return traits_type::eof();
  if (!HasBuffer()) AllocateBuffer();
  const int n = RawRead(base_, static_cast<int>(std::min<std::size_t>(size_, INT_MAX)));
  if (n <= 0) {
    // An empty get area leaves no unread input, so a later call asks RawRead again.
    setg(base_, base_, base_);
    return traits_type::eof();
  }
  setg(base_, base_, base_ + n);
  return traits_type::to_int_type(*gptr());
}

GenericStreamBuf::int_type GenericStreamBuf::overflow(int_type c) {
  if (mode_ != kWrite || HasUnreadInput()) return traits_type::eof();
  if (!HasBuffer()) {
    AllocateBuffer();
  }
  if (!pbase()) {
    // One byte is kept back so that the new character joins the pending
    // output in a single raw write.
    setp(base_, base_ + size_ - 1);
  }
  // With 1024 bytes, 1023 characters gather and the next lands in the byte kept back; eof stores
  // nothing and only writes what is pending.
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  if (!WritePending()) return traits_type::eof();
  return traits_type::not_eof(c);
}

int GenericStreamBuf::sync() {
  if (HasUnreadInput()) return -1;
  return WritePending() ? 0 : -1;
}
