/*
 * Turns bytes into uuencoded text, gives text CR LF line ends, and lists a directory. Uuencode
 * puts the header and trailer around what UuencodeLines returns, with plain LF ends; ToWire is the
 * separate step that makes CR LF of them.
 */
#include "online/support/Uuencode.h"

#include <algorithm>
#include <dirent.h>

namespace {
// Zero becomes a backquote instead of a space, so no blank can be lost at the end of a line. Other
// values are moved up by 32: a full line's count of 45 gives 'M'.
char Six(unsigned v) { return v == 0 ? '`' : static_cast<char>(32 + (v & 63)); }
}  // namespace

std::vector<std::string> UuencodeLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size(); at += 45) {
    const std::size_t n = std::min<std::size_t>(45, bytes.size() - at);
    std::string line(1, Six(static_cast<unsigned>(n)));
    for (std::size_t i = 0; i < n; i += 3) {
      unsigned char b[3] = {0, 0, 0};
      // A short last group is filled with zeros and still gives four characters; the count in
      // front tells how many bytes are real. "A" alone becomes "!00``".
      for (std::size_t k = 0; k < 3 && i + k < n; ++k) b[k] = static_cast<unsigned char>(bytes[at + i + k]);
      line += Six(b[0] >> 2);
      line += Six(((b[0] & 3) << 4) | (b[1] >> 4));
      line += Six(((b[1] & 15) << 2) | (b[2] >> 6));
      line += Six(b[2] & 63);
    }
    lines.push_back(line);
  }
  return lines;
}

std::string Uuencode(const std::string& bytes, const std::string& name) {
  std::string text = "begin 644 " + name + "\n";
  for (const std::string& line : UuencodeLines(bytes)) text += line + "\n";
  return text + "`\nend\n";
}

std::string ToWire(const std::string& text) {
  std::string wire;
  for (char c : text) {
    if (c == '\n') wire += '\r';
    wire += c;
  }
  return wire;
}

std::vector<std::string> ListFiles(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(directory.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}
