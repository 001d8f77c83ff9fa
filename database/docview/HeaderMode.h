#pragma once
// What a header task fetches for its groups: the group pane asks for it,
// the online engine carries it out.
#include <cstdint>

enum HeaderMode : std::uint16_t {
  HDR_NEW = 0,
  HDR_CATCH_UP = 1,
  HDR_SAMPLE = 2,
  HDR_ALL = 3,
};
