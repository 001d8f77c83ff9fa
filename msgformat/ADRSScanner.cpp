#include "msgformat/ADRSScanner.h"

#include <utility>

#include "msgformat/ADRSParserTables.h"

ADRSSTYPE ADRSScanner::Keep(std::string text) {
  texts_.push_back(std::move(text));
  return &texts_.back();
}

int ADRSScanner::Bad() {
  value_ = Keep(std::string());
  return ADRS_BAD;
}

// The text between the outer parentheses, inner ones kept; a backslash
// quotes the next character and is dropped.
int ADRSScanner::Comment() {
  std::string text;
  int depth = 1;
  for (;;) {
    int ch = Input();
    if (ch == kEndOfInput) return Bad();
    if (ch == '\\') {
      ch = Input();
      if (ch == kEndOfInput) return Bad();
    } else if (ch == '(') {
      ++depth;
    } else if (ch == ')' && --depth == 0) {
      break;
    }
    text += static_cast<char>(ch);
  }
  value_ = Keep(std::move(text));
  return ADRS_COMMENT;
}

// "[", the text as written, "]"; a backslash quotes the next character and
// stays, so that the literal reads back the same.
int ADRSScanner::DomainLiteral() {
  std::string text = "[";
  for (;;) {
    int ch = Input();
    if (ch == kEndOfInput || ch == '[') return Bad();
    text += static_cast<char>(ch);
    if (ch == ']') break;
    if (ch == '\\') {
      ch = Input();
      if (ch == kEndOfInput) return Bad();
      text += static_cast<char>(ch);
    }
  }
  value_ = Keep(std::move(text));
  return ADRS_DOMAIN_LITERAL;
}

// The text without its quotes; a backslash quotes the next character and is
// dropped (MakeRouteAddress puts the needed ones back).
int ADRSScanner::Quoted() {
  std::string text;
  for (;;) {
    int ch = Input();
    if (ch == kEndOfInput) return Bad();
    if (ch == '"') break;
    if (ch == '\\') {
      ch = Input();
      if (ch == kEndOfInput) return Bad();
    }
    text += static_cast<char>(ch);
  }
  value_ = Keep(std::move(text));
  return ADRS_QUOTED;
}
