#pragma once
// The temporary file of one outgoing message part: written by the writer of
// outgoing text, rewound, and read back by the socket while it is sent.
//
// The file lies in the home directory under a fresh "TMP%d.$$$" name.  It is
// created new (never through an existing file or link) with mode 0600,
// since it holds the user's message and mail addresses, and it is removed
// when the stream goes.
#include <sys/types.h>

#include <array>
#include <iostream>
#include <streambuf>
#include <string>

// The full path of "TMP<n>.$$$" in the home directory for the first n of
// 1..32766 that no file, directory or link has; when all are taken, the
// last name tried.
std::string TempFileName();

// A stream buffer over a file that only its owner writes: one position for
// reading and writing, as a file stream has; every write goes through the
// durable file layer.
class TempFileBuf : public std::streambuf {
 public:
  TempFileBuf() = default;
  TempFileBuf(const TempFileBuf&) = delete;
  TempFileBuf& operator=(const TempFileBuf&) = delete;
  ~TempFileBuf() override;

  // Takes the descriptor of a new, empty file.
  void Attach(int fd) { fd_ = fd; }
  // Writes what is pending and closes; false when a write failed.
  bool Close();

 protected:
  int_type overflow(int_type c) override;
  int_type underflow() override;
  int sync() override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

 private:
  bool FlushPut();
  off_t Position() const;

  int fd_ = -1;
  off_t length_ = 0;
  // The file offset of the put area's start, or of the get area's end.
  off_t position_ = 0;
  std::array<char, 1024> buffer_;
};

class FileTaskStream : public std::iostream {
 public:
  // Creates the file; when that fails the stream is bad and Path() names the
  // file that could not be made.
  FileTaskStream();
  FileTaskStream(const FileTaskStream&) = delete;
  FileTaskStream& operator=(const FileTaskStream&) = delete;
  ~FileTaskStream() override;

  const std::string& Path() const { return path_; }

 private:
  TempFileBuf buf_;
  std::string path_;
  bool created_ = false;
};
