#pragma once
// A command's string resource is its hint: the status-line text, then
// optionally a line feed and the tool-tip text.
#include <string>

struct CommandHint {
  std::string status;
  std::string tip;  // empty when the hint has no line feed
  bool hasTip = false;

  // Hints are shorter than 200 bytes; a longer one is cut there.
  static CommandHint Split(const std::string& hint);
  // The string resource of the command id, split.
  static CommandHint Of(int commandId);
};
