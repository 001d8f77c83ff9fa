#include "dialogs/ArticleSaver.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "database/store/StreamFile.h"
#include "msgformat/MSGScanner.h"
#include "msgformat/MsgFieldTable.h"
#include "msgformat/MsgFields.h"

namespace {

void WriteFourFields(MSGScanner& scanner, std::ostream& out) {
  std::array<std::string, 4> values;  // Newsgroups, Subject, From, Date
  const std::array<std::uint16_t, 4> rows = {kFieldNewsgroups, kFieldSubject, kFieldFrom, kFieldDate};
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
  if (!stream || length <= 0) return;
  std::string text;
  text.reserve(static_cast<std::size_t>(length));
  char buffer[4096];
  for (std::int32_t left = length; left > 0;) {
    std::uint16_t want = static_cast<std::uint16_t>(std::min<std::int32_t>(left, sizeof buffer));
    std::uint16_t got = stream->Read(buffer, want);
    if (got == 0) break;
    text.append(buffer, got);
    left -= got;
  }
  Save(text);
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
    default: SkipFields(scanner); break;
  }
  scanner.CopyBody(out_, MSGMODE_BODY);
}
