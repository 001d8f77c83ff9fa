#pragma once
// How an attachment is split into uuencoded parts.
#include <cstdint>

// Digits of the part numbers in a Subject: 1 below 10, 2 below 100, 3 below
// 1000, 4 below 10000, 5 up to 99999, 6 above.
int PartNumberWidth(std::int64_t n);

struct AttachmentParts {
  std::int64_t count = 1;  // N, at least 1: an empty file is one part
  std::int64_t size = 0;   // S, bytes per part, a multiple of 45 when split

  // Attachment/PartitionMode and Attachment/PartitionLines (at least 100
  // lines of 45 bytes) for a file of `length` bytes.
  static AttachmentParts ForLength(std::int64_t length);
};
