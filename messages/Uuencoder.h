#pragma once
// The uuencoded lines of an attachment: up to 45 bytes a line, each line its
// length character, four characters per three bytes and CR LF.
#include <cstddef>
#include <cstdint>
#include <iosfwd>

inline constexpr std::size_t kUuLineBytes = 45;

// One line of 1 to 45 bytes, dot-stuffed: the line of 14 bytes begins with
// its length character ".".
void WriteUuLine(std::ostream& out, const std::uint8_t* bytes, std::size_t count);
// The bytes in lines of 45, the last one shorter.
void WriteUuLines(std::ostream& out, const std::uint8_t* bytes, std::size_t count);
