#pragma once
// Test helpers for binary attachments: a plain uuencoder, texts turned into
// wire form, and the names in a directory.
#include <string>
#include <vector>

// The encoded lines of the bytes, 45 bytes a line, without line ends.
std::vector<std::string> UuencodeLines(const std::string& bytes);
// "begin 644 <name>", the lines, "`" and "end", each ending in '\n'.
std::string Uuencode(const std::string& bytes, const std::string& name);
// Every '\n' as CR LF.
std::string ToWire(const std::string& text);
// The names in the directory, sorted, without "." and "..".
std::vector<std::string> ListFiles(const std::string& directory);
