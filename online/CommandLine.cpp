/*
 * Builds a command line from a head and its arguments, checking each piece before it is added.
 */
#include "online/CommandLine.h"

#include "foundation/XError.h"

namespace {

const char kRefused[] = "A command for the server was not sent: it holds a line break or a zero byte.";

void Require(std::string_view text) {
  if (!CommandLine::IsClean(text)) throw XError(XERR_CODE(kErrCatApp, kModSockets), -1, kRefused);
}

}  // namespace

bool CommandLine::IsClean(std::string_view text) {
  // The explicit length 3 keeps the zero byte in the set; without it the literal would end there.
  return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::string CommandLine::Build(std::string_view head, std::initializer_list<std::string_view> arguments) {
  Require(head);
  std::string line(head);
  for (std::string_view argument : arguments) {
    // The whole argument is checked, even the part cut off below.
    Require(argument);
    line += ' ';
    line += argument.substr(0, kArgumentLimit);
  }
  line += "\r\n";
  return line;
}
