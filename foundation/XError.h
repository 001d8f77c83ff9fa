#pragma once
// XError: the one exception type for unexpected failures.  Its text is shown
// by the application's error handler; the code tells where it was raised.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

// Categories of the code (bits 24-31).
enum : std::uint32_t {
  kErrCatApp = 16,  // the application's own modules
  kErrCatLib = 48,  // the general-purpose library modules
};

// Module numbers (bits 15-23), fixed per raising component.
enum : std::uint32_t {
  kModLayoutFile = 3,
  kModRecordFiles = 8,
  kModGroupMerge = 10,
  kModSockets = 22,
  kModParamTable = 23,
  kModTaskTempFiles = 24,
  kModAddressParser = 26,
  kModAddressScanner = 27,
  kModDateHeaderScanner = 29,
  kModBigEdit = 31,
  kModMsgScanner = 34,
  kModTextBuf = 37,
  kModMsgWriter = 45,
  kModSignatures = 47,
  kModDebugLog = 86,
  kModUudecode = 90,

  kModParserEngine = 0,
  kModScannerEngine = 6,
  kModCalendarDate = 18,
  kModDateTime = 19,
  kModDateFmtSpec = 21,
  kModDateFmtLexer = 22,
  kModDateParseLexer = 23,
  kModTimeSpan = 25,
  kModFmtTokenRenderer = 27,
  kModTimeOfDay = 29,
  kModIniLayer = 33,
  kModTimerService = 42,
};

constexpr std::uint32_t MakeErrorCode(std::uint32_t category, std::uint32_t module,
                                      std::uint32_t line) {
  return (category << 24) | ((module & 0x1ff) << 15) | (line & 0x7fff);
}

// The code of a raising place: its module and its source line.
#define XERR_CODE(category, module) MakeErrorCode((category), (module), __LINE__)

class XError : public std::exception {
 public:
  // Text from the string resource `messageId` (-1 or -2: internal error).
  XError(std::uint32_t code, int messageId);
  // Ready text, stored unchanged.
  XError(std::uint32_t code, int messageId, std::string text);
  ~XError() override = default;

  virtual std::unique_ptr<XError> Clone() const;
  [[noreturn]] virtual void Throw() const;

  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& Text() const { return text_; }
  std::uint32_t Code() const { return code_; }
  int MessageId() const { return messageId_; }

  static std::string MakeText(std::uint32_t code, int messageId);
  // "[%03u.%03u.%05u]" of category, module and line into a 16-byte buffer.
  static char* FormatCode(std::uint32_t code, char buffer[16]);

 private:
  std::uint32_t code_;
  std::int16_t messageId_;
  std::string text_;
};

// Raises the internal error of a module: "Internal error [ccc.mmm.lllll]".
#define XERR_INTERNAL(category, module) throw XError(XERR_CODE(category, module), -1)
