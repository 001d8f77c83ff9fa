#pragma once
// FontStyle: how the settings keep a font: face, size in tenths of a point,
// bold and italic, and a text colour (or a system colour index), as one line
// of text "face, size, bold,italic, red,green,blue".  Turning it into a
// window-system font is the toolkit's business; here it becomes a LogFont.
#include <cstdint>
#include <string>

#include "platform/Color.h"

// The logical-font description handed to the toolkit (Windows' LOGFONT).
struct LogFont {
  static constexpr std::size_t kFaceSize = 32;  // with the terminator

  int height = 0;  // negative: character height in device units
  int width = 0;
  int escapement = 0;
  int orientation = 0;
  int weight = 0;  // 0 default, 700 bold
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  std::string faceName;  // at most kFaceSize - 1 characters
};

class FontStyle {
 public:
  // Style codes.
  enum : int { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

  FontStyle() = default;
  // The text form; a text without a comma gives "MS Sans Serif" at size 100.
  explicit FontStyle(const std::string& text);
  FontStyle(const LogFont& logFont, int size, TColor colour, int sysColorIndex);
  FontStyle(const std::string& face, int styleCode, int size, TColor colour, int sysColorIndex);

  std::string ToString() const;

  int StyleCode() const;
  void SetStyleCode(int code);

  // The LogFont for a device with the given LOGPIXELSY.
  LogFont GetLogFont(int logPixelsY) const;
  // The system colour of the index when it is 0 or more, else the colour.
  TColor EffectiveColor() const;
  // The size in tenths of a point of a LogFont height on such a device.
  static int HeightToSize(int logPixelsY, int height);

  const std::string& Face() const { return face_; }
  bool Bold() const { return bold_; }
  bool Italic() const { return italic_; }
  int Size() const { return size_; }
  TColor Colour() const { return colour_; }
  int SysColorIndex() const { return sysColorIndex_; }

  void SetFace(const std::string& face) { face_ = face; }
  void SetBold(bool bold) { bold_ = bold; }
  void SetItalic(bool italic) { italic_ = italic; }
  void SetSize(int size) { size_ = static_cast<std::int16_t>(size); }
  void SetColour(TColor colour) { colour_ = colour; }
  void SetSysColorIndex(int index) { sysColorIndex_ = static_cast<std::int16_t>(index); }

 private:
  std::string face_;
  bool bold_ = false;
  bool italic_ = false;
  std::int16_t size_ = 0;  // tenths of a point
  TColor colour_ = 0;
  std::int16_t sysColorIndex_ = -1;  // -1: use colour_
};
