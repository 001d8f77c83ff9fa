#pragma once
// ServerReply: what one status line from a news or mail server means.
//
// "No reply" is a state of its own, distinct from every code and from a line
// without a number (code 0): a time-out or a socket error leaves the reply
// of the exchange at "no reply", so that nothing reads an earlier exchange's
// code as the meaning of the failure.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class ServerReply {
 public:
  enum class Kind : std::uint8_t {
    kNone,      // no line has answered the command yet
    kNotFinal,  // 1xx, a continuation line "NNN-", or no number: read on
    kResponse,  // a final reply
    kError,     // a final reply of class 4 or 5
  };

  // No reply.
  ServerReply() = default;

  // The line as the server sent it, without CR LF.  A code of 100 is final
  // only when the caller waits for the answer to a keep-alive "HELP".
  static ServerReply Interpret(std::string_view line, bool hundredIsFinal = false);

  Kind GetKind() const { return kind_; }
  bool IsReply() const { return kind_ != Kind::kNone; }
  bool IsFinal() const { return kind_ == Kind::kResponse || kind_ == Kind::kError; }
  bool IsError() const { return kind_ == Kind::kError; }

  // The three-digit number that starts the line, 0 for a line without one;
  // none when there is no reply.
  std::optional<std::uint16_t> Code() const;
  // Whether there is a reply and its code lies in low..high.
  bool Accepts(std::uint16_t low, std::uint16_t high) const;
  // The code or one of the nine after it; callers pass the round code of
  // the replies they want (210 for 210..219).
  bool Accepts(std::uint16_t code) const { return Accepts(code, code + 9); }

  const std::string& Line() const { return line_; }
  // "Error reported by Server: %.400s." with the line.
  std::string ErrorText() const;
  // The verbose log line "   >%s", with "LINE TOO LONG" for a line of more
  // than 200 characters.
  std::string LogText() const;

 private:
  Kind kind_ = Kind::kNone;
  std::uint16_t code_ = 0;
  std::string line_;
};
