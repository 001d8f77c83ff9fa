#pragma once
// GenericStreamBuf: a buffered stream buffer over two raw operations, for
// reading (mode 1) or writing (mode 2).  The record streams of block files
// and the text buffer streams derive from it.
#include <cstdint>
#include <memory>
#include <streambuf>

class GenericStreamBuf : public std::streambuf {
 public:
  static constexpr std::uint16_t kRead = 1;
  static constexpr std::uint16_t kWrite = 2;
  static constexpr std::size_t kDefaultBufferSize = 1024;

  explicit GenericStreamBuf(std::uint16_t mode) : mode_(mode) {}
  GenericStreamBuf(const GenericStreamBuf&) = delete;
  GenericStreamBuf& operator=(const GenericStreamBuf&) = delete;
  // Pending output is not written: users flush before they close.
  ~GenericStreamBuf() override = default;

 protected:
  // Bytes read into the buffer, 0 or less at the end.
  virtual int RawRead(char* buf, int n);
  // Nonzero on success.
  virtual int RawWrite(const char* buf, int n);

  int_type underflow() override;
  int_type overflow(int_type c) override;
  int sync() override;
  // Refused once a buffer exists; fewer than 2 bytes (or none) makes the
  // stream unbuffered.
  std::streambuf* setbuf(char* s, std::streamsize n) override;

  std::uint16_t Mode() const { return mode_; }

 private:
  bool HasBuffer() const { return base_ != nullptr; }
  void AllocateBuffer();
  bool HasUnreadInput() const { return gptr() < egptr(); }
  bool WritePending();

  std::uint16_t mode_;
  char reserve_ = 0;  // the one-character buffer of an unbuffered stream
  std::unique_ptr<char[]> owned_;
  char* base_ = nullptr;
  std::size_t size_ = 0;
};
