#pragma once
// What a header task fetches for its groups.  The database asks for it (a
// cabinet's Get New Headers) and the online engine carries it out, so both
// share this one definition.
#include <cstdint>

enum HeaderMode : std::uint16_t {
  HDR_NEW = 0,
  HDR_CATCH_UP = 1,
  HDR_SAMPLE = 2,
  HDR_ALL = 3,
};
