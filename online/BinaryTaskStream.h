#pragma once
// BinaryTaskStream: turns the uuencoded sections of a multi-part binary
// file back into the file.  The file-saving task feeds it the texts of the
// file's articles in part order, fetched or read from the article store; it
// skips each article's header, opens the file at the "begin" line of the
// first section, decodes the encoded lines of every section into it and
// stops at "end".  Lines that are not encoded lines (the text around the
// sections, signatures, cut markers) are skipped.
#include <cstdint>
#include <string>
#include <string_view>

#include "online/TaskStream.h"

class BinaryTaskStream : public TaskStream {
 public:
  static constexpr std::size_t kBufferSize = 0x7E00;

  enum FinishResult : std::uint16_t {
    kFileSaved = 0,
    kNoBeginLine = 1,
    // The sections ended before the "end" line: the file is incomplete, so
    // it was deleted and nothing counts as saved.
    kNoEndLine = 2,
  };

  explicit BinaryTaskStream(std::string attachDir);
  ~BinaryTaskStream() override;

  // A section other than the last has ended: a pending write error is
  // raised now; the next section's header is skipped again and decoding
  // goes on into the same file.
  void EndSection();
  // After the file's last section: the path of the saved file, or why there
  // is none.  Raises XError "Unable to write binary file ..." for a file
  // that could not be written (then deleted).  The stream is reset.
  FinishResult Finish(std::string& path);
  // Closes and deletes a file that was started; resets the stream.
  void Abandon();
  void Reset();

  const std::string& AttachDir() const { return attachDir_; }

 protected:
  void OnLine(std::string_view line, bool complete) override;

 private:
  enum DecoderState : std::uint16_t { kWaitingForBegin = 0, kDecoding = 1, kEnded = 2 };
  enum ArticleState : std::uint16_t { kInHeader = 0, kInBody = 1, kCut = 2 };

  void OnBeginLine(std::string_view line);
  void OnEncodedLine(std::string_view line);
  void OpenOutput(const std::string& beginName);
  void FlushBuffer();
  void CloseOutput(bool remove);
  void RaiseWriteError();
  void SetWriteError(int error);

  std::uint16_t decoder_ = kWaitingForBegin;
  std::uint16_t article_ = kInHeader;
  std::string attachDir_;
  std::string path_;
  int fd_ = -1;
  unsigned char buffer_[kBufferSize];
  std::size_t fill_ = 0;
  std::uint16_t writeError_ = 0;
  int errno_ = 0;
};
