#pragma once
// ADRSParser: the RFC 822 address list parser over ADRSScanner.  It reports
// every mailbox it recognises, with its local part, domain and phrase, to an
// AddressHandler; the tables and DoParse() are generated from
// ADRSParser.grammar.
#include <iosfwd>
#include <string>

#include "msgformat/ADRSParserTables.h"
#include "msgformat/ADRSScanner.h"
#include "msgformat/AddressHandler.h"

class ADRSParser : public Parser<ADRSSTYPE> {
 public:
  static constexpr int kStackDepth = 150;

  ADRSParser() : Parser(kStackDepth) {}

  // True when the whole text is an address list.  A syntax error ends the
  // parse quietly with false; the mailboxes before it have been reported.
  bool ParseString(const std::string& text, AddressHandler& handler);
  bool ParseStream(std::istream& input, AddressHandler& handler);
  // True when the text is an address list.
  static bool ValidateField(const std::string& text);

 protected:
  int DoParse(Scanner& scanner) override;

 private:
  void Report(const std::string& phrase);

  AddressHandler* handler_ = nullptr;
  // Built by the grammar's actions for the mailbox being read.
  std::string local_;
  std::string domain_;
  std::string phrase_;
};

// True only when both texts are whole address lists of exactly one mailbox
// each, with a local part and a domain, and those are equal without regard
// to case (phrases are not compared).  Cancelling an article rests on it, so
// two texts that are not addresses are never the same.
bool SameAddress(const std::string& a, const std::string& b);

// "<local@domain>" with the specials and the blank of the local part quoted
// by a backslash.  Empty when either part holds a control character, NUL or
// DEL: such an address must never reach an SMTP command line.
std::string MakeRouteAddress(const std::string& local, const std::string& domain);
