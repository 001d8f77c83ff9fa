/*
 * Converts a font between a line of settings text, the object's own fields and a LogFont. The text
 * constructor reads the line that ToString writes, while GetLogFont and HeightToSize turn sizes
 * into device heights and back at 720 tenths of a point per inch. Sizes and the system colour
 * index are cut to 16 bits as they are stored.
 */
#include "foundation/FontStyle.h"

#include <cstdio>

#include "foundation/TextHelpers.h"
#include "platform/MulDiv.h"
#include "platform/SystemParams.h"

namespace {
constexpr int kBoldWeight = 700;
constexpr int kTenthsPerInch = 720;
}  // namespace

FontStyle::FontStyle(const std::string& text) : size_(100) {
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) {
    face_ = "MS Sans Serif";
    return;
  }
  face_ = text.substr(0, comma);
  unsigned size = 100, bold = 0, italic = 0, red = 0, green = 0, blue = 0;
  // sscanf stops at the first field it cannot read, and the rest keep the values set above:
  // "Arial, 120" gives size 120, regular, black.
  std::sscanf(text.c_str() + comma + 1, "%u,%u,%u,%u,%u,%u", &size, &bold, &italic, &red, &green,
              &blue);
  size_ = static_cast<std::int16_t>(size);
  bold_ = bold != 0;
  italic_ = italic != 0;
  colour_ = MakeColor(red % 256, green % 256, blue % 256);
}

FontStyle::FontStyle(const LogFont& logFont, int size, TColor colour, int sysColorIndex)
    : face_(logFont.faceName),
      bold_(logFont.weight >= kBoldWeight),
      italic_(logFont.italic != 0),
      size_(static_cast<std::int16_t>(size)),
      colour_(colour),
      sysColorIndex_(static_cast<std::int16_t>(sysColorIndex)) {}

FontStyle::FontStyle(const std::string& face, int styleCode, int size, TColor colour,
                     int sysColorIndex)
    : face_(face),
      size_(static_cast<std::int16_t>(size)),
      colour_(colour),
      sysColorIndex_(static_cast<std::int16_t>(sysColorIndex)) {
  SetStyleCode(styleCode);
}

// The system colour index is not written, so a style read back has index -1 and shows its own
// colour.
std::string FontStyle::ToString() const {
  // A blank after bold as in the defaults of the settings table, so that a
  // default read and written back stays byte for byte the same.
  return FormatString("%.300s, %d, %u, %u, %u,%u,%u", face_.c_str(), size_ < 0 ? 0 : size_,
                      bold_ ? 1u : 0u, italic_ ? 1u : 0u, ColorRed(colour_), ColorGreen(colour_),
                      ColorBlue(colour_));
}

int FontStyle::StyleCode() const { return (bold_ ? kBold : 0) | (italic_ ? kItalic : 0); }

void FontStyle::SetStyleCode(int code) {
  bold_ = (code & kBold) != 0;
  italic_ = (code & kItalic) != 0;
}

LogFont FontStyle::GetLogFont(int logPixelsY) const {
  LogFont font;
  // The minus sign asks for a character height: size 90 at 96 pixels per inch gives -(90 * 96 /
  // 720) = -12.
  font.height = -MulDiv(size_, logPixelsY, kTenthsPerInch);
  font.weight = bold_ ? kBoldWeight : 0;
  font.italic = italic_ ? 1 : 0;
  font.faceName = face_.substr(0, LogFont::kFaceSize - 1);
  return font;
}

TColor FontStyle::EffectiveColor() const {
  return sysColorIndex_ >= 0 ? GetSysColor(sysColorIndex_) : colour_;
}

// Undoes GetLogFont's scaling: height -12 at 96 gives 90. A positive height gives a negative size.
int FontStyle::HeightToSize(int logPixelsY, int height) {
  return -MulDiv(kTenthsPerInch, height, logPixelsY);
}
