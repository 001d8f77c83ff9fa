#pragma once
// TaskStream: the receiver of a multi-line server reply.  It splits the
// arriving bytes into lines at CR LF, undoes the dot-stuffing of the server
// and stops at the line that holds a single ".".  Subclasses say what a line
// is for; the base swallows them.
//
// The splitter keeps its place in the terminator CR LF "." CR LF between
// chunks, so a reply cut anywhere (even between CR and LF, or inside the
// terminator) gives the same lines.  It works on each chunk in place with
// one fixed line buffer and never allocates.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "online/ReplyReceiver.h"

class TaskStream : public ReplyReceiver {
 public:
  static constexpr std::uint16_t kMaxLine = 2045;

  TaskStream() { Reset(); }
  ~TaskStream() override = default;

  // Ready for a new reply, at the start of a line.
  void Reset();

  // Text read back from the article store was un-stuffed when it arrived:
  // its lines pass as they are, a leading dot and a lone "." included, and
  // only the end of the text ends it.  Resets the splitter.
  void SetStoredText(bool stored);

  // False once the terminator has been seen: the rest of the chunk (and of
  // any later chunk until Reset) is not part of this reply.
  bool Write(const char* data, std::size_t length) override;

  // Complete lines passed on so far; the pieces of an over-long line count
  // once, at its end.
  std::uint32_t LineCount() const { return lineCount_; }
  bool Ended() const { return ended_; }

 protected:
  // One line without its CR LF, in a buffer that ends with a zero byte (the
  // line itself may hold zero bytes: use the length).  `complete` is false
  // for a piece of a line longer than kMaxLine; the pieces come in order.
  virtual void OnLine(std::string_view line, bool complete);

 private:
  void Store(char c);
  // Stores data[from...] up to the next CR (or the end); where it stopped.
  std::size_t StoreRun(const char* data, std::size_t from, std::size_t length);
  void Pass(bool complete);

  std::uint32_t lineCount_ = 0;
  // Characters of CR LF "." CR LF seen: 2 at the start of a line.
  std::uint16_t match_ = 2;
  std::uint16_t length_ = 0;
  bool ended_ = false;
  bool stored_ = false;
  char line_[kMaxLine + 1];
};
