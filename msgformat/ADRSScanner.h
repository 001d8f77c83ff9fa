#pragma once
// ADRSScanner: the tokens of RFC 822 address lists for ADRSParser.  Its
// tables and Lex() are generated from ADRSScanner.rules; the token numbers
// are the parser's (ADRSParserTables.h).
#include <deque>
#include <iosfwd>
#include <string>

#include "foundation/ScannerEngine.h"

// The token value: a text that the scanner owns and keeps until it goes.
using ADRSSTYPE = const std::string*;

class ADRSScanner : public GScanner<ADRSSTYPE> {
 public:
  static constexpr int kBufferSize = 128;

  explicit ADRSScanner(std::istream& input) : GScanner(input, kBufferSize) {}
  int Lex() override;

 private:
  ADRSSTYPE Keep(std::string text);
  // Read by hand after their opening character, so that they may be of any
  // length; the end of the input inside one is ADRS_BAD.
  int Comment();
  int DomainLiteral();
  int Quoted();
  int Bad();

  std::deque<std::string> texts_;  // stable addresses for the values handed out
};
