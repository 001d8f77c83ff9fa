#include "common/GenSupport.h"

#include <iostream>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

namespace gen {

InputError::InputError(const std::string& file, int line, const std::string& message)
    : std::runtime_error(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message) {}

SourceText::SourceText(const std::string& path) : path_(path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path, 0, "cannot open the file");
  text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Line ends may be CR LF; the CRs carry no meaning here.
  text_.erase(std::remove(text_.begin(), text_.end(), '\r'), text_.end());
}

char SourceText::Peek(std::size_t ahead) const {
  return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
}

char SourceText::Get() {
  if (AtEnd()) return '\0';
  char c = text_[pos_++];
  if (c == '\n') ++line_;
  return c;
}

bool SourceText::StartsWith(const std::string& s) const { return text_.compare(pos_, s.size(), s) == 0; }

void SourceText::Skip(std::size_t n) {
  while (n-- > 0 && !AtEnd()) Get();
}

std::string SourceText::RestOfLine() {
  std::string line;
  while (!AtEnd() && Peek() != '\n') line += Get();
  Get();
  return line;
}

void SourceText::SkipBlanks() {
  while (Peek() == ' ' || Peek() == '\t') Get();
}

void SourceText::Fail(const std::string& message) const { throw InputError(path_, line_, message); }

void SourceText::FailAt(int line, const std::string& message) const { throw InputError(path_, line, message); }

namespace {

void CopyQuoted(SourceText& src, std::string& out, char quote) {
  out += src.Get();
  while (!src.AtEnd() && src.Peek() != quote) {
    if (src.Peek() == '\n') src.Fail("line end inside a literal of the code");
    if (src.Peek() == '\\') out += src.Get();
    out += src.Get();
  }
  if (src.AtEnd()) src.Fail("unterminated literal in the code");
  out += src.Get();
}

}  // namespace

std::string ReadBraceBlock(SourceText& src) {
  const int startLine = src.Line();
  std::string out;
  int depth = 0;
  while (!src.AtEnd()) {
    char c = src.Peek();
    if (c == '"' || c == '\'') {
      CopyQuoted(src, out, c);
      continue;
    }
    if (src.StartsWith("//")) {
      while (!src.AtEnd() && src.Peek() != '\n') out += src.Get();
      continue;
    }
    if (src.StartsWith("/*")) {
      while (!src.AtEnd() && !src.StartsWith("*/")) out += src.Get();
      if (src.AtEnd()) src.Fail("unterminated comment in the code");
      out += src.Get();
      out += src.Get();
      continue;
    }
    out += src.Get();
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) return out;
  }
  src.FailAt(startLine, "code block without its closing brace");
}

std::string ReadUntilPercentBrace(SourceText& src) {
  const int startLine = src.Line();
  std::string out;
  while (!src.AtEnd()) {
    std::string line = src.RestOfLine();
    std::string trimmed = line;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    if (trimmed == "%}") return out;
    out += line;
    out += '\n';
  }
  src.FailAt(startLine, "code section without its closing %}");
}

int CombTable::Place(int owner, const std::vector<std::pair<int, int>>& entries, bool negativeBase) {
  if (entries.empty()) return 0;
  int minKey = entries.front().first;
  for (auto& e : entries) minKey = std::min(minKey, e.first);
  long base = static_cast<long>(firstFree_) - minKey;
  if (!negativeBase) base = std::max(base, 0L);
  for (;; ++base) {
    bool fits = true;
    for (auto& e : entries) {
      std::size_t index = static_cast<std::size_t>(base + e.first);
      if (index < check_.size() && check_[index] != -1) {
        fits = false;
        break;
      }
    }
    if (fits) break;
  }
  for (auto& e : entries) {
    std::size_t index = static_cast<std::size_t>(base + e.first);
    if (index >= check_.size()) {
      check_.resize(index + 1, -1);
      next_.resize(index + 1, 0);
    }
    check_[index] = owner;
    next_[index] = e.second;
  }
  while (firstFree_ < check_.size() && check_[firstFree_] != -1) ++firstFree_;
  return static_cast<int>(base);
}

CodeWriter& CodeWriter::operator<<(const std::string& text) {
  text_ += text;
  lines_ += std::count(text.begin(), text.end(), '\n');
  return *this;
}

CodeWriter& CodeWriter::operator<<(long value) { return *this << std::to_string(value); }

void CodeWriter::UserCode(const std::string& code, const std::string& inputPath, int inputLine) {
  *this << "#line " << static_cast<long>(inputLine) << " " << QuotePath(inputPath) << "\n";
  *this << code;
  if (!code.empty() && code.back() != '\n') *this << "\n";
  *this << "#line " << lines_ + 2 << " " << QuotePath(path_) << "\n";
}

void CodeWriter::Array(const std::string& type, const std::string& name, const std::vector<int>& values) {
  *this << "const " << type << " " << name << "[] = {";
  // A C++ array has at least one element.
  std::vector<int> shown = values.empty() ? std::vector<int>{0} : values;
  std::string line;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i % 16 == 0) {
      *this << line << "\n   ";
      line.clear();
    }
    line += " " + std::to_string(shown[i]) + ",";
  }
  *this << line << "\n};\n";
}

void CodeWriter::Save() const {
  {
    std::ifstream old(path_, std::ios::binary);
    if (old) {
      std::string existing((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
      if (existing == text_) return;
    }
  }
  const std::string temp = path_ + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text_;
    out.flush();
    if (!out) throw InputError(path_, 0, "cannot write the file");
  }
  if (std::rename(temp.c_str(), path_.c_str()) != 0) throw InputError(path_, 0, "cannot replace the file");
}

std::string QuotePath(const std::string& path) {
  std::string out = "\"";
  for (char c : path) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string BaseName(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsIdentifier(const std::string& s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

void CheckInt16(const std::vector<int>& values, const std::string& what) {
  for (int v : values)
    if (v < -32768 || v > 32767) throw InputError(what, 0, "the tables are too large for 16-bit entries");
}

bool ReadCodeBlock(SourceText& src, GeneratorInput& input) {
  const int line = src.Line();
  std::vector<GeneratorInput::Code>* blocks = nullptr;
  if (src.StartsWith("%{")) blocks = &input.sourceCode;
  else if (src.StartsWith("%header{")) blocks = &input.headerCode;
  else return false;
  src.RestOfLine();
  blocks->push_back({ReadUntilPercentBrace(src), line + 1});
  return true;
}

void ReadTrailer(SourceText& src, GeneratorInput& input) {
  if (src.AtEnd()) return;
  input.trailer.line = src.Line();
  while (!src.AtEnd()) input.trailer.text += src.Get();
}

void WriteSource(const GeneratorInput& input, const std::string& tool, const std::string& path,
                 const std::string& headerName, const std::function<void(CodeWriter&)>& body) {
  CodeWriter w(path);
  w << "// Generated by " << tool << " from " << BaseName(input.path) << "; do not edit.\n"
    << "#include \"" << headerName << "\"\n\n#include <cstdint>\n\n";
  for (auto& code : input.sourceCode) {
    w.UserCode(code.text, input.path, code.line);
    w << "\n";
  }
  body(w);
  if (!input.trailer.text.empty()) {
    w << "\n";
    w.UserCode(input.trailer.text, input.path, input.trailer.line);
  }
  w.Save();
}

int RunGenerator(int argc, char** argv, const std::string& tool, const std::string& inputKind,
                 const Generate& generate) {
  if (argc != 5) {
    std::cerr << "usage: " << tool << " <" << inputKind << "> <output .cpp> <output .h> <name>\n";
    return 2;
  }
  const std::string name = argv[4];
  if (!IsIdentifier(name)) {
    std::cerr << tool << ": the name must be a C++ identifier: " << name << "\n";
    return 2;
  }
  try {
    generate(argv[1], argv[2], argv[3], name);
  } catch (const InputError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 3;
  }
  return 0;
}

}  // namespace gen
