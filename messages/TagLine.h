#pragma once
// The tag line that outgoing messages carry when Message/SendTagLine is on.
#include <string>

// Where the tag line sends readers who want to know more.
inline constexpr char kTagLineInfoAddress[] = "info@marivel.example";

inline std::string TagLineText() {
  return std::string("[Posted with Marivel 1.0. For info, email ") + kTagLineInfoAddress + ".]";
}
