// The address list parser over arbitrary text: it never raises, SameAddress
// agrees with what the parse found, and no route address it leads to holds
// a control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSettings.h"
#include "msgformat/ADRSParser.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class RouteChecker : public AddressHandler {
 public:
  void OnAddress(const std::string& local, const std::string& domain, const std::string&) override {
    ++count;
    nonEmpty = !local.empty() && !domain.empty();
    for (char c : MakeRouteAddress(local, domain)) {
      auto u = static_cast<unsigned char>(c);
      Check(u >= 32 && u != 127);
    }
  }
  int count = 0;
  bool nonEmpty = false;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  OpenFuzzSettings();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ADRSParser parser;
  RouteChecker checker;
  const bool parsed = parser.ParseString(text, checker);
  Check(ADRSParser::ValidateField(text) == parsed);
  Check(SameAddress(text, text) == (parsed && checker.count == 1 && checker.nonEmpty));
  // Two halves compare the same either way round.
  const std::size_t half = size / 2;
  const std::string a = text.substr(0, half), b = text.substr(half);
  Check(SameAddress(a, b) == SameAddress(b, a));
  return 0;
}
