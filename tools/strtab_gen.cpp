// Turns resources/strings.txt into a sorted C++ table of the program's
// message texts.  Each line: an id, blanks, a double-quoted text with C
// escapes (\n \t \r \\ \" \xHH).  Lines starting with '#' and empty lines are
// skipped.  A duplicate id or a malformed line fails the build.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

namespace {

bool ParseQuoted(const std::string& line, size_t pos, std::string& out) {
  if (pos >= line.size() || line[pos] != '"') return false;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') return line.find_first_not_of(" \t\r", pos + 1) == std::string::npos;
    if (c != '\\') { out += c; continue; }
    if (++pos >= line.size()) return false;
    switch (line[pos]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'x': {
        if (pos + 2 >= line.size()) return false;
        out += static_cast<char>(std::stoi(line.substr(pos + 1, 2), nullptr, 16));
        pos += 2;
        break;
      }
      default: return false;
    }
  }
  return false;
}

std::string CEscape(const std::string& s) {
  std::string r;
  char buf[8];
  for (unsigned char c : s) {
    if (c == '\\' || c == '"') { r += '\\'; r += static_cast<char>(c); }
    else if (c < 0x20 || c >= 0x7f) { std::snprintf(buf, sizeof buf, "\\%03o", c); r += buf; }
    else r += static_cast<char>(c);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) { std::cerr << "usage: strtab_gen strings.txt out.cpp\n"; return 2; }
  std::ifstream in(argv[1]);
  if (!in) { std::cerr << argv[1] << ": cannot open\n"; return 1; }
  std::map<int, std::string> table;
  std::string line;
  for (int lineNo = 1; std::getline(in, line); ++lineNo) {
    size_t p = line.find_first_not_of(" \t\r");
    if (p == std::string::npos || line[p] == '#') continue;
    char* end = nullptr;
    long id = std::strtol(line.c_str() + p, &end, 10);
    size_t q = line.find_first_not_of(" \t", end - line.c_str());
    std::string text;
    if (end == line.c_str() + p || id < 0 || id > 65535 || q == std::string::npos ||
        !ParseQuoted(line, q, text)) {
      std::cerr << argv[1] << ":" << lineNo << ": malformed line\n";
      return 1;
    }
    if (!table.emplace(static_cast<int>(id), text).second) {
      std::cerr << argv[1] << ":" << lineNo << ": duplicate id " << id << "\n";
      return 1;
    }
  }
  std::ofstream out(argv[2]);
  out << "// Generated from resources/strings.txt; do not edit.\n"
         "#include \"foundation/ResStrings.h\"\n\n"
         "namespace {\nconst ResStringEntry kEntries[] = {\n";
  for (auto& [id, text] : table) out << "  {" << id << ", \"" << CEscape(text) << "\"},\n";
  if (table.empty()) out << "  {0, \"\"},\n";
  out << "};\n}  // namespace\n\n"
         "const ResStringEntry* ResStringTable(std::size_t* count) {\n"
         "  *count = " << table.size() << ";\n  return kEntries;\n}\n";
  return out ? 0 : 1;
}
