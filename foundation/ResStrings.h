#pragma once
// The program's string resources, generated from resources/strings.txt.
#include <cstddef>
#include <cstdint>

struct ResStringEntry {
  std::uint16_t id;
  const char* text;
};

// Entries sorted by id.
const ResStringEntry* ResStringTable(std::size_t* count);
