#pragma once
// ReplyReader: the one door through which every byte a server sends is
// read.  The socket feeds it what it receives; status lines (and the
// continuation lines of a multi-line reply) are taken from it one at a time,
// and a multi-line reply is handed from it to a ReplyReceiver.  Bytes that
// arrived together with a status line stay held and are handed on as soon
// as the next read starts, without waiting for more data from the network.
//
// It also keeps the reply of the current exchange.  Sending a command
// forgets the previous answer, so a read that then times out or fails finds
// "no reply" and never the code of an earlier command.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "online/ReplyReceiver.h"
#include "online/ServerReply.h"

class ReplyReader {
 public:
  // The one receive buffer of a connection; a status line that does not end
  // within it is dropped whole.
  static constexpr std::size_t kCapacity = 8192;

  // Room left for received bytes: never ask the network for more.
  std::size_t Room() const { return kCapacity - held_; }
  std::size_t Held() const { return held_; }
  // Takes as many of the bytes as there is room for; the count taken.
  std::size_t Feed(const char* data, std::size_t length);
  std::size_t Feed(std::string_view bytes) { return Feed(bytes.data(), bytes.size()); }
  // Drops the bytes not yet read (a command that starts afresh).
  void Clear();

  // The next whole line without its CR LF, if one is held.  A lone CR or LF
  // stays in the line; zero bytes too.
  std::optional<std::string> TakeLine();
  // The next line as a reply to the command in progress.  A final line
  // becomes the exchange's reply; the lines before it (1xx, "NNN-") do not,
  // so a read that fails after them still finds "no reply".
  std::optional<ServerReply> TakeReply(bool hundredIsFinal = false);

  // Hands every held byte to the receiver at once and empties the buffer;
  // the receiver's answer (false: it has the whole reply).  Called when a
  // multi-line read starts and then for every chunk fed.
  bool HandOn(ReplyReceiver& receiver);

  // A command went out: whatever answered before answers nothing now.
  void CommandSent() { reply_ = ServerReply(); }
  // The final reply of the exchange in progress, or "no reply".
  const ServerReply& Reply() const { return reply_; }

  // A new connection: nothing held, nothing answered.
  void Reset();

 private:
  void Drop(std::size_t count);
  void DiscardOverlong();

  std::array<char, kCapacity> buffer_;
  std::size_t held_ = 0;
  // Where the search for CR LF goes on: the bytes before hold none.
  std::size_t scanned_ = 0;
  // The rest of a dropped over-long line is dropped up to its CR LF.
  bool skipping_ = false;
  ServerReply reply_;
};
