/*
 * Works out how many parts an attachment makes, how many bytes each holds and how wide their
 * numbers print.
 */
#include "messages/AttachmentParts.h"

#include "foundation/ParamTable.h"
#include "messages/Uuencoder.h"

namespace {

constexpr std::int64_t kMinPartLines = 100;

}  // namespace

int PartNumberWidth(std::int64_t n) {
  if (n < 10) return 1;
  if (n < 100) return 2;
  if (n < 1000) return 3;
  if (n < 10000) return 4;
  if (n <= 99999) return 5;
  return 6;
}

AttachmentParts AttachmentParts::ForLength(std::int64_t length) {
  AttachmentParts parts;
  if (ParamTable::GetInt(kParamAttachmentPartitionMode) != 0) {
    parts.size = length;
    return parts;
  }
  std::int64_t lines = ParamTable::GetInt(kParamAttachmentPartitionLines);
  if (lines < kMinPartLines) lines = kMinPartLines;
  // At 100 lines of 45 bytes a part holds 4500; the count rounds up, so 4501 bytes give 9000 /
  // 4500 = 2.
  parts.size = lines * static_cast<std::int64_t>(kUuLineBytes);
  // An empty file still goes out as one part, numbered 1/1.
  parts.count = length > 0 ? (length + parts.size - 1) / parts.size : 1;
  return parts;
}
