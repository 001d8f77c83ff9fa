#pragma once
// Input and output streams over one record of a block file.  The streams do
// not own the reader or writer they are given; their owners keep them alive
// for the stream's life.  A failed block write raises its XError through the
// stream (badbit is an exception).
#include <istream>
#include <ostream>

#include "database/store/GenericStreamBuf.h"
#include "database/store/StreamFile.h"

class IStreamFileBuf : public GenericStreamBuf {
 public:
  explicit IStreamFileBuf(IStreamFile& reader) : GenericStreamBuf(kRead), reader_(&reader) {}

 protected:
  int RawRead(char* buf, int n) override;
  // Only the position query: the record position of the next byte delivered.
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

 private:
  IStreamFile* reader_;
};

class OStreamFileBuf : public GenericStreamBuf {
 public:
  explicit OStreamFileBuf(OStreamFile& writer) : GenericStreamBuf(kWrite), writer_(&writer) {}

 protected:
  int RawWrite(const char* buf, int n) override;

 private:
  OStreamFile* writer_;
};

// Holds the buffer, so that it exists before the stream that uses it.
class IStreamStoreBase {
 protected:
  explicit IStreamStoreBase(IStreamFile& reader) : buf_(reader) {}
  IStreamFileBuf buf_;
};

class IStreamStore : private IStreamStoreBase, public std::istream {
 public:
  explicit IStreamStore(IStreamFile& reader);
};

class OStreamStore : public std::ostream {
 public:
  // The caller flushes before closing the writer.
  explicit OStreamStore(OStreamFile& writer);

 private:
  OStreamFileBuf buf_;
};
