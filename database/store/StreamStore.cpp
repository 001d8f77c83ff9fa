/*
 * Moves bytes between standard streams and one record, splitting requests at 0xFFFF bytes because
 * the reader and writer take 16-bit counts.
 */
#include "database/store/StreamStore.h"

#include <algorithm>
#include <cstdint>

int IStreamFileBuf::RawRead(char* buf, int n) {
  return reader_->Read(buf, static_cast<std::uint16_t>(std::min(n, 0xFFFF)));
}

IStreamFileBuf::pos_type IStreamFileBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                                 std::ios_base::openmode which) {
  if (off != 0 || dir != std::ios_base::cur || !(which & std::ios_base::in)) {
    return pos_type(off_type(-1));
  }
  // Bytes still waiting in the get area are subtracted: a reader at 512 with 100 undelivered gives
  // 412.
  return pos_type(reader_->Position() - (egptr() - gptr()));
}

int OStreamFileBuf::RawWrite(const char* buf, int n) {
  while (n > 0) {
    const int k = std::min(n, 0xFFFF);
    writer_->Write(buf, static_cast<std::uint16_t>(k));
    buf += k;
    n -= k;
  }
  return 1;
}

IStreamStore::IStreamStore(IStreamFile& reader)
    : IStreamStoreBase(reader), std::istream(&buf_) {
  exceptions(std::ios_base::badbit);
}

OStreamStore::OStreamStore(OStreamFile& writer) : std::ostream(nullptr), buf_(writer) {
  // The base was built before buf_ existed, so it has badbit set; rdbuf clears that, and has to
  // come before exceptions(), which would otherwise throw.
  rdbuf(&buf_);
  exceptions(std::ios_base::badbit);
}
