// Hostile server replies through the reply reader and a task stream, cut
// into chunks of random sizes: nothing may crash, hang or grow past its
// buffers; no line may hold a CR LF or exceed its limit; and up to the end
// of the first multi-line reply the lines must not depend on where the
// network cut the bytes.  A command argument taken from the input must be
// refused or give exactly one line.
//
// Input: 8 bytes that seed the chunk sizes, then the server's bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/XError.h"
#include "online/CommandLine.h"
#include "online/ReplyReader.h"
#include "online/TaskStream.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class CheckingStream : public TaskStream {
 public:
  explicit CheckingStream(std::vector<std::string>& events) : events_(events) {}

 protected:
  void OnLine(std::string_view line, bool complete) override {
    Check(line.size() <= kMaxLine);
    Check(line.data()[line.size()] == '\0');
    Check(line.find("\r\n") == std::string_view::npos);
    events_.push_back((complete ? "L " : "P ") + std::string(line));
  }

 private:
  std::vector<std::string>& events_;
};

// A connection's reading: status lines until a final one; after a final
// positive reply, its multi-line text; then status lines again.
class Session {
 public:
  void Receive(std::string_view chunk) {
    while (!chunk.empty()) {
      const std::size_t taken = reader_.Feed(chunk);
      chunk.remove_prefix(taken);
      Check(reader_.Held() <= ReplyReader::kCapacity);
      Drain();
    }
  }
  const std::vector<std::string>& Events() const { return events_; }
  // Events up to the end of the first multi-line reply, where chunking
  // starts to matter (bytes after a terminator in its chunk are dropped).
  std::size_t Comparable() const { return firstEnd_ ? firstEnd_ : events_.size(); }

 private:
  void Drain() {
    if (inData_) {
      if (!reader_.HandOn(stream_)) EndData();
      return;
    }
    while (std::optional<ServerReply> reply = reader_.TakeReply()) {
      Check(reply->IsReply());
      if (reply->IsFinal()) Check(reader_.Reply().Line() == reply->Line());
      events_.push_back("S " + reply->Line());
      if (reply->IsFinal() && !reply->IsError()) {
        inData_ = true;
        stream_.Reset();
        reader_.CommandSent();
        Check(!reader_.Reply().IsReply());
        if (!reader_.HandOn(stream_)) EndData();
        return;
      }
    }
  }
  void EndData() {
    inData_ = false;
    events_.push_back("E " + std::to_string(stream_.LineCount()));
    if (!firstEnd_) firstEnd_ = events_.size();
  }

  ReplyReader reader_;
  std::vector<std::string> events_;
  CheckingStream stream_{events_};
  bool inData_ = false;
  std::size_t firstEnd_ = 0;
};

std::uint64_t Next(std::uint64_t& state) {
  state = state * 6364136223846793005ull + 1442695040888963407ull;
  return state >> 33;
}

void CheckCommand(std::string_view argument) {
  try {
    const std::string line = CommandLine::Build("GROUP", {argument});
    Check(line.find_first_of(std::string_view("\r\n\0", 3)) == line.size() - 2);
    Check(line.size() <= 6 + CommandLine::kArgumentLimit + 2);
  } catch (const XError&) {
    Check(!CommandLine::IsClean(argument));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint64_t seed;
  std::memcpy(&seed, data, 8);
  const std::string_view wire(reinterpret_cast<const char*>(data + 8), size - 8);

  Session whole;
  whole.Receive(wire);

  Session cut;
  std::uint64_t state = seed;
  const std::size_t largest = 1 + (seed & 0xfff);
  for (std::size_t at = 0; at < wire.size();) {
    const std::size_t n = std::min<std::size_t>(wire.size() - at, 1 + Next(state) % largest);
    cut.Receive(wire.substr(at, n));
    at += n;
  }

  const std::size_t same = std::min(whole.Comparable(), cut.Comparable());
  Check(whole.Comparable() == cut.Comparable());
  for (std::size_t i = 0; i < same; ++i) Check(whole.Events()[i] == cut.Events()[i]);

  CheckCommand(wire.substr(0, std::min<std::size_t>(wire.size(), 600)));
  return 0;
}
