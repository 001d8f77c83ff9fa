#pragma once
// One setting as a preferences page edits it: loaded when the page is made,
// changed by what the user did on the page, and written back only when the
// user left it different from what was loaded.  The sheet runs modal while
// the rest of the program goes on, so other code may change a setting
// meanwhile; a field the user did not touch must not put the old value back.
#include <cstdint>
#include <string>

#include "foundation/ParamTable.h"
#include "platform/Color.h"

namespace pref_kind {
struct Int {
  using Value = std::int16_t;
  static Value Load(int index) { return ParamTable::GetInt(index); }
  static void Store(int index, Value v) { ParamTable::SetInt(index, v); }
};
struct String {
  using Value = std::string;
  static Value Load(int index) { return ParamTable::GetString(index); }
  static void Store(int index, const Value& v) { ParamTable::SetString(index, v); }
};
struct Color {
  using Value = TColor;
  static Value Load(int index) { return ParamTable::GetColor(index); }
  static void Store(int index, Value v) { ParamTable::SetColor(index, v); }
};
struct Password {
  using Value = std::string;
  static Value Load(int index) { return ParamTable::GetPassword(index); }
  static void Store(int index, const Value& v) { ParamTable::SetPassword(index, v); }
};
// A signed number kept as decimal text (the time zone's minutes from GMT).
struct NumberText {
  using Value = int;
  static Value Load(int index);
  static void Store(int index, Value v);
};
}  // namespace pref_kind

template <class Kind>
class PrefField {
 public:
  using Value = typename Kind::Value;

  explicit PrefField(int index) : index_(index), loaded_(Kind::Load(index)), value_(loaded_) {}

  const Value& Get() const { return value_; }
  void Set(const Value& value) { value_ = value; }
  const Value& Loaded() const { return loaded_; }
  bool Changed() const { return value_ != loaded_; }
  int Index() const { return index_; }

  void Save() const {
    if (Changed()) Kind::Store(index_, value_);
  }

 private:
  int index_;
  Value loaded_;
  Value value_;
};

using PrefInt = PrefField<pref_kind::Int>;
using PrefString = PrefField<pref_kind::String>;
using PrefColor = PrefField<pref_kind::Color>;
using PrefPassword = PrefField<pref_kind::Password>;
using PrefNumberText = PrefField<pref_kind::NumberText>;
