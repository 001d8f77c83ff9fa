#pragma once
// Byte counts as the purge and compaction messages show them: "999 bytes",
// "12.3K bytes", "1.2M bytes", "4.0G bytes".  Units of 1,000; the figure
// after the point is cut, never rounded.
#include <cstdint>
#include <string>

std::string FormatByteSize(std::uint64_t bytes);
