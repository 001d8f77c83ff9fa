#pragma once
// Where the outbox window keeps its column edges: [Browser] OutBoxColumns of
// the settings file, beside the article list's ArticleListColumns and, like
// it, outside the numbered settings.  The value is the left edges of the
// Subject, To and Date columns in tenths of the header font's average
// character width, separated by commas.
#include <array>
#include <cstdint>

inline constexpr char kOutBoxColumnsSection[] = "Browser";
inline constexpr char kOutBoxColumnsKey[] = "OutBoxColumns";

using OutBoxColumnEdges = std::array<std::int16_t, 3>;
inline constexpr OutBoxColumnEdges kDefaultOutBoxColumns = {100, 500, 700};

// The stored edges; a missing or short value keeps the defaults for what it
// lacks.
OutBoxColumnEdges ReadOutBoxColumns();
// Raises the INI layer's XError when the write fails.
void WriteOutBoxColumns(const OutBoxColumnEdges& edges);
