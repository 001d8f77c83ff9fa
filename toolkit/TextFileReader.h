#pragma once
// A text file opened on the user's word, read through an input stream.  Only
// a regular file is opened: a FIFO or a device would block the program or
// never end.  A read error puts the stream into its bad state.
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

class TextFileReader {
 public:
  // Throws XError "Unable to open file %s." (the name cut at 400
  // characters) when the file cannot be opened or is not a regular file.
  explicit TextFileReader(const std::string& name);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  std::istream& Stream() { return stream_; }

 private:
  class FdBuf;
  std::unique_ptr<FdBuf> buf_;
  std::istream stream_;
};
