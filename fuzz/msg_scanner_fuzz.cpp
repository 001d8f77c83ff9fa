// The message scanner over arbitrary bytes: every reading operation must end
// without an exception, and the body conversions must agree with each other.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSettings.h"
#include "msgformat/MSGScanner.h"

namespace {

std::string Copy(const std::string& text, int mode, const std::string& prefix = std::string()) {
  std::istringstream in(text);
  MSGScanner scanner(in);
  std::ostringstream out;
  scanner.CopyBodyPrefixed(out, mode, prefix);
  return out.str();
}

void Check(bool condition) {
  if (!condition) std::abort();
}

void ReadWholeArticle(const std::string& text) {
  std::istringstream in(text);
  MSGScanner scanner(in);
  MsgFields fields;
  scanner.ReadFields(fields);
  std::ostringstream body;
  scanner.CopyBodyPrefixed(body, MSGMODE_BODY, "> ");
}

void ReadFieldByField(const std::string& text) {
  std::istringstream in(text);
  MSGScanner scanner(in);
  std::string name;
  for (int n = 0;; ++n) {
    const std::uint16_t field = scanner.NextField(&name);
    if (field == kFieldBody || field == kFieldEof) break;
    if (field == kFieldDate) {
      scanner.ReadDateValue();
    } else if (field == kFieldFrom || field == kFieldTo) {
      CopyAddressHandler handler;
      scanner.ReadAddressValue(handler);
    } else if (n % 2 == 0) {
      // Every other value is left for NextField to skip.
      scanner.ReadValue();
    }
  }
  scanner.SkipBody();
}

// The lines joined again are the text without its lone LFs.
void ReadLines(const std::string& text) {
  std::istringstream in(text);
  MSGScanner scanner(in);
  std::string joined;
  for (std::string line; !(line = scanner.ReadLine()).empty();) joined += line;
  std::string expected;
  for (std::size_t k = 0; k < text.size(); ++k)
    if (text[k] != '\n' || (k > 0 && text[k - 1] == '\r')) expected += text[k];
  Check(joined == expected);
}

// A plain body taken into the wire form and back is the plain copy.
void WireRoundTrip(const std::string& text) {
  const std::string plain = Copy(text, MSGMODE_BODY);
  const std::string wire = Copy(text, MSGMODE_TO_WIRE);
  Check(wire.size() >= 5 && wire.compare(0, 2, "\r\n") == 0 &&
        wire.compare(wire.size() - 3, 3, ".\r\n") == 0);
  Check(Copy(wire.substr(2), MSGMODE_WIRE_BODY) == plain);
  Copy(text, MSGMODE_WIRE_BODY, ">");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  OpenFuzzSettings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ReadWholeArticle(text);
  ReadFieldByField(text);
  ReadLines(text);
  WireRoundTrip(text);
  return 0;
}
