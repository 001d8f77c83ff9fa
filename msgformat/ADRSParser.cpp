/*
 * Feeds address texts through the scanner and the grammar's parser, which hands mailboxes to the
 * caller's handler through Report. On top of that it compares two addresses and builds the route
 * form of one.
 */
#include "msgformat/ADRSParser.h"

#include <exception>
#include <sstream>
#include <string_view>

#include "foundation/AnsiCase.h"

bool ADRSParser::ParseString(const std::string& text, AddressHandler& handler) {
  std::istringstream input(text);
  return ParseStream(input, handler);
}

bool ADRSParser::ParseStream(std::istream& input, AddressHandler& handler) {
  handler_ = &handler;
  // Parts left by an earlier parse that broke off must not leak into this one.
  local_.clear();
  domain_.clear();
  phrase_.clear();
  bool accepted = false;
  // A syntax error, a token too long for the scanner and a stack overflow
  // all raise; for the callers each is just a text that is not an address
  // list.
  try {
    ADRSScanner scanner(input);
    accepted = Parse(scanner) == 0;
  } catch (const std::exception&) {
    accepted = false;
  }
  // The handler belongs to the caller and may be gone after this call.
  handler_ = nullptr;
  return accepted;
}

bool ADRSParser::ValidateField(const std::string& text) {
  ADRSParser parser;
  CopyAddressHandler handler;
  return parser.ParseString(text, handler);
}

void ADRSParser::Report(const std::string& phrase) {
  if (handler_) handler_->OnAddress(local_, domain_, phrase);
}

namespace {

bool HoldsOneMailbox(const std::string& text, CopyAddressHandler& handler) {
  ADRSParser parser;
  // The handler keeps just the last mailbox, so the count is what rules out a list of two.
  return parser.ParseString(text, handler) && handler.Count() == 1 && !handler.Local().empty() &&
         !handler.Domain().empty();
}

bool HoldsControl(const std::string& text) {
  for (char c : text) {
    // Where char is signed, byte 0xE9 would be -23 and pass for a control; unsigned it is 233.
    auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) return true;
  }
  return false;
}

}  // namespace

bool SameAddress(const std::string& a, const std::string& b) {
  CopyAddressHandler first;
  CopyAddressHandler second;
  if (!HoldsOneMailbox(a, first) || !HoldsOneMailbox(b, second)) return false;
  return CompareAnsiNoCase(first.Local(), second.Local()) == 0 &&
         CompareAnsiNoCase(first.Domain(), second.Domain()) == 0;
}

std::string MakeRouteAddress(const std::string& local, const std::string& domain) {
  if (HoldsControl(local) || HoldsControl(domain)) return std::string();
  static constexpr std::string_view kQuoted = "<>|()[]\\,;:@\" ";
  std::string route = "<";
  for (char c : local) {
    if (kQuoted.find(c) != std::string_view::npos) route += '\\';
    route += c;
  }
  route += '@';
  route += domain;
  route += '>';
  return route;
}
