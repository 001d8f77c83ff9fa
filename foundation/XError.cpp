/*
 * Builds the exception's text at construction, so that what() only returns a stored string.
 * MakeText looks up the message and appends the formatted code for internal errors and for ids
 * that yield no text.
 */
#include "foundation/XError.h"

#include <cstdio>

#include "foundation/TextHelpers.h"

namespace {
constexpr int kInternalErrorId = 4262;
}

XError::XError(std::uint32_t code, int messageId)
    : code_(code), messageId_(static_cast<std::int16_t>(messageId)), text_(MakeText(code, messageId)) {}

XError::XError(std::uint32_t code, int messageId, std::string text)
    : code_(code), messageId_(static_cast<std::int16_t>(messageId)), text_(std::move(text)) {}

std::unique_ptr<XError> XError::Clone() const { return std::make_unique<XError>(*this); }

void XError::Throw() const { throw XError(*this); }

std::string XError::MakeText(std::uint32_t code, int messageId) {
  bool internal = messageId == -1 || messageId == -2;
  std::string text = LoadResString(internal ? kInternalErrorId : messageId);
  if (text.empty()) {
    text = "Unknown error";
    internal = true;
  }
  if (internal) {
    char buf[16];
    text += ' ';
    text += FormatCode(code, buf);
  }
  return text;
}

char* XError::FormatCode(std::uint32_t code, char buffer[16]) {
  unsigned category = (code >> 24) & 0xff;
  unsigned module = (code >> 15) & 0x1ff;
  unsigned line = code & 0x7fff;
  std::snprintf(buffer, 16, "[%03u.%03u.%05u]", category, module, line);
  return buffer;
}
