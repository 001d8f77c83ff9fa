#include "dialogs/PrefField.h"

#include <cstdlib>

namespace pref_kind {

int NumberText::Load(int index) {
  // As atol reads it: leading blanks, a sign, the digits.
  return static_cast<int>(std::strtol(ParamTable::GetString(index).c_str(), nullptr, 10));
}

void NumberText::Store(int index, int v) { ParamTable::SetString(index, std::to_string(v)); }

}  // namespace pref_kind
