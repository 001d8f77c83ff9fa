#include "online/ServerReply.h"


namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Exactly three digits at the start; anything longer is no reply code (and
// must not wrap around into one).
std::uint16_t LeadingCode(std::string_view line) {
  if (line.size() < 3 || !IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[2])) return 0;
  if (line.size() > 3 && IsDigit(line[3])) return 0;
  return static_cast<std::uint16_t>((line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0'));
}

// A multi-line SMTP reply marks every line but its last with "-" after the
// code, whatever the code: an error reply may span lines as well.
bool IsContinuation(std::string_view line, std::uint16_t code) {
  return code != 0 && line.size() > 3 && line[3] == '-';
}

// The line as a "%s" shows it: up to its first zero byte.
std::string_view Printable(const std::string& line) {
  return std::string_view(line).substr(0, line.find('\0'));
}

}  // namespace

ServerReply ServerReply::Interpret(std::string_view line, bool hundredIsFinal) {
  ServerReply reply;
  reply.line_.assign(line);
  reply.code_ = LeadingCode(line);
  const bool final = reply.code_ > 199 || (reply.code_ == 100 && hundredIsFinal);
  if (!final || IsContinuation(line, reply.code_))
    reply.kind_ = Kind::kNotFinal;
  else if (reply.code_ >= 400 && reply.code_ <= 599)
    reply.kind_ = Kind::kError;
  else
    reply.kind_ = Kind::kResponse;
  return reply;
}

std::optional<std::uint16_t> ServerReply::Code() const {
  if (!IsReply()) return std::nullopt;
  return code_;
}

bool ServerReply::Accepts(std::uint16_t low, std::uint16_t high) const {
  return IsReply() && code_ >= low && code_ <= high;
}

std::string ServerReply::ErrorText() const {
  return "Error reported by Server: " + std::string(Printable(line_).substr(0, 400)) + ".";
}

std::string ServerReply::LogText() const {
  const std::string_view shown = Printable(line_);
  return "   >" + std::string(shown.size() > 200 ? std::string_view("LINE TOO LONG") : shown);
}
