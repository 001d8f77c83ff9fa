#include "messages/windows/OutBoxColumns.h"

#include "foundation/IniAccess.h"

// The header puts edges out of order back in order, so a hand-edited value
// needs no check here.
OutBoxColumnEdges ReadOutBoxColumns() {
  OutBoxColumnEdges edges = kDefaultOutBoxColumns;
  IniReadIntList(kOutBoxColumnsSection, kOutBoxColumnsKey, edges.data(),
                 static_cast<int>(edges.size()));
  return edges;
}

void WriteOutBoxColumns(const OutBoxColumnEdges& edges) {
  IniWriteIntList(kOutBoxColumnsSection, kOutBoxColumnsKey, edges.data(),
                  static_cast<int>(edges.size()));
}
