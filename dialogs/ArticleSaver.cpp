/*
 * Turns one article's stored text into its saved form in a single forward pass over a scanner.
 * Save writes the separator, lets one of three helpers use up the header, then has CopyBody write
 * the rest. Each helper must therefore run on to kFieldBody or kFieldEof, whatever it writes.
 */
#include "dialogs/ArticleSaver.h"

#include <array>
#include <sstream>

#include "msgformat/MSGScanner.h"
#include "msgformat/MsgFieldTable.h"
#include "msgformat/MsgFields.h"

namespace {

void WriteFourFields(MSGScanner& scanner, std::ostream& out) {
  std::array<std::string, 4> values;  // Newsgroups, Subject, From, Date
  const std::array<std::uint16_t, 4> rows = {kFieldNewsgroups, kFieldSubject, kFieldFrom, kFieldDate};
  // Values are collected first and written after the loop, so the output follows the order of
  // rows, not the article's.
  for (std::uint16_t f = scanner.NextField(); f != kFieldBody && f != kFieldEof; f = scanner.NextField())
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (f == rows[k]) values[k] = scanner.ReadValue();
  for (std::size_t k = 0; k < rows.size(); ++k) MsgFields::WriteField(out, rows[k], values[k]);
  out << "\r\n";
}

void WriteAllFields(MSGScanner& scanner, std::ostream& out) {
  std::string name;
  for (std::uint16_t f = scanner.NextField(&name); f != kFieldBody && f != kFieldEof;
       f = scanner.NextField(&name))
    out << name << scanner.ReadValue() << "\r\n";
  out << "\r\n";
}

void SkipFields(MSGScanner& scanner) {
  for (std::uint16_t f = scanner.NextField(); f != kFieldBody && f != kFieldEof; f = scanner.NextField()) {
  }
}

}  // namespace

void ArticleSaver::Receive(IStreamFile* stream, std::int32_t length) {
  // Returning before Save leaves first_ alone, so a skipped article adds no stray blank line.
  if (!stream || length <= 0) return;
  Save(ReadArticleText(*stream, length));
}

void ArticleSaver::Save(const std::string& text) {
  if (!first_) out_ << "\r\n";
  first_ = false;
  out_ << "========\r\n";
  std::istringstream in(text);
  MSGScanner scanner(in);
  switch (fieldMode_) {
    case 1: WriteFourFields(scanner, out_); break;
    case 2: WriteAllFields(scanner, out_); break;
    // SkipFields writes nothing, so here the body directly follows the "========" line.
    default: SkipFields(scanner); break;
  }
  scanner.CopyBody(out_, MSGMODE_BODY);
}
