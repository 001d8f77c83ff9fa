#pragma once
// The one builder of the command lines sent to a news or mail server.
//
// Arguments come from outside (group names, Message-IDs, addresses, user
// names, passwords, the local host name): a CR, LF or zero byte in one of
// them would end the command early and let the rest be read as a command of
// its own, so such an argument is refused and nothing is sent.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

class CommandLine {
 public:
  // Arguments are cut to this many characters, as every "%.400s" of the
  // dialogue does.
  static constexpr std::size_t kArgumentLimit = 400;

  // `head`, then each argument after one blank, then CR LF:
  // Build("GROUP", {"comp.lang.c"}) gives "GROUP comp.lang.c\r\n".  Raises
  // XError when the head or an argument holds CR, LF or a zero byte.
  static std::string Build(std::string_view head, std::initializer_list<std::string_view> arguments = {});

  // Whether the text may travel inside a command line.
  static bool IsClean(std::string_view text);
};
