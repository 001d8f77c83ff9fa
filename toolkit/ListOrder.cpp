/*
 * Orders texts byte by byte after lowering each byte, and reads a box's sorted mark, which counts
 * as false when unset.
 */
#include "toolkit/ListOrder.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "foundation/StringFinder.h"

int CompareNoCase(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = StringFinder::LowerAnsi(static_cast<unsigned char>(a[i]));
    unsigned char y = StringFinder::LowerAnsi(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When the common part is equal the shorter text comes first: "ab" goes before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool IsSortedBox(const QWidget* box) { return box->property("vorelSorted").toBool(); }
