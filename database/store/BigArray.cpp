/*
 * Formats the failure text at construction; snprintf cuts it to fit the object's buffer.
 */
#include "database/store/BigArray.h"

#include <cstdio>

BigArrayAllocError::BigArrayAllocError(std::size_t elementSize, std::uint32_t count) {
  std::snprintf(text_, sizeof text_, "BigArray alloc failed size=%u count=%lu",
                static_cast<unsigned>(elementSize), static_cast<unsigned long>(count));
}
