#pragma once
// Pieces shared by the build-time generators: reading an input file line by
// line with positions for messages, code blocks, comb packing of sparse
// tables and writing the generated C++.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gen {

// A fault in a generator's input; main() prints it and fails the build.
class InputError : public std::runtime_error {
 public:
  InputError(const std::string& file, int line, const std::string& message);
};

// An input file held whole, read with a cursor.
class SourceText {
 public:
  explicit SourceText(const std::string& path);

  const std::string& Path() const { return path_; }
  int Line() const { return line_; }
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek(std::size_t ahead = 0) const;
  char Get();
  bool StartsWith(const std::string& s) const;
  void Skip(std::size_t n);
  // The rest of the current line without its line end, consumed with it.
  std::string RestOfLine();
  void SkipBlanks();  // blanks and tabs, not line ends
  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void FailAt(int line, const std::string& message) const;

 private:
  std::string path_;
  std::string text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Reads a C++ block that starts at '{' up to its matching '}', skipping
// braces inside string and character literals and comments.  Returns the
// text with both braces.
std::string ReadBraceBlock(SourceText& src);
// Reads lines up to a line that is exactly "%}" (blanks allowed around).
std::string ReadUntilPercentBrace(SourceText& src);

// First-fit packing of sparse rows into one shared check/next table.
class CombTable {
 public:
  // Places the (key, value) entries of row `owner` and returns the row's
  // base: entry k lands at index base + key, never below 0.  Without
  // negativeBase the base itself is at least 0 as well, so that base + any
  // key stays inside the array for readers that test only the upper end.
  int Place(int owner, const std::vector<std::pair<int, int>>& entries, bool negativeBase);
  int Size() const { return static_cast<int>(check_.size()); }
  const std::vector<int>& Check() const { return check_; }
  const std::vector<int>& Next() const { return next_; }

 private:
  std::vector<int> check_;  // -1 where free
  std::vector<int> next_;
  std::size_t firstFree_ = 0;
};

// Builds the text of a generated file, tracking its line count for #line.
class CodeWriter {
 public:
  explicit CodeWriter(std::string path) : path_(std::move(path)) {}
  CodeWriter& operator<<(const std::string& text);
  CodeWriter& operator<<(long value);
  // Copies user code, marked with #line so that compiler messages point
  // into the input file, then returns to the generated file's lines.
  void UserCode(const std::string& code, const std::string& inputPath, int inputLine);
  // "const <type> <name>[] = {...};" over the values.
  void Array(const std::string& type, const std::string& name, const std::vector<int>& values);
  const std::string& Text() const { return text_; }
  // Writes the file unless it already holds exactly this text.
  void Save() const;

 private:
  std::string path_;
  std::string text_;
  long lines_ = 0;
};

// What every generator input holds besides its own sections.
struct GeneratorInput {
  struct Code {
    std::string text;
    int line = 0;
  };
  std::string path;
  std::vector<Code> sourceCode;  // %{ %} blocks, for the .cpp
  std::vector<Code> headerCode;  // %header{ %} blocks, for the .h
  Code trailer;                  // after the second %%
};

// Takes a %{ or %header{ block that starts at the cursor; false when none does.
bool ReadCodeBlock(SourceText& src, GeneratorInput& input);
// Takes the rest of the input, after the second %%, as the trailer.
void ReadTrailer(SourceText& src, GeneratorInput& input);
// The generated .cpp: its banner, the include of its header, the %{ blocks,
// what `body` writes, then the trailer.
void WriteSource(const GeneratorInput& input, const std::string& tool, const std::string& path,
                 const std::string& headerName, const std::function<void(CodeWriter&)>& body);
// A generator's main(): checks "<input> <output .cpp> <output .h> <name>"
// and turns faults into messages and exit codes.
using Generate = std::function<void(const std::string& input, const std::string& cpp,
                                    const std::string& header, const std::string& name)>;
int RunGenerator(int argc, char** argv, const std::string& tool, const std::string& inputKind,
                 const Generate& generate);

std::string QuotePath(const std::string& path);
// The file name without its directories.
std::string BaseName(const std::string& path);
bool IsIdentifier(const std::string& s);
// Fails unless every value fits into a signed 16-bit table entry.
void CheckInt16(const std::vector<int>& values, const std::string& what);

}  // namespace gen
