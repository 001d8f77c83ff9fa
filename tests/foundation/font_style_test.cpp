/*
 * Checks the conversions of a font description: from and to its comma separated text, to and from
 * a LogFont, and from a system colour index to a colour. The text holds face, size, bold, italic
 * and three colour components, and the size counts tenths of a point. The last test installs its
 * own system parameters, which are shared by the whole process, and takes them out again before it
 * ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/FontStyle.h"
#include "platform/SystemParams.h"

namespace {

// Fields are read from left to right, and those not reached keep their defaults, here size 100 and
// black. A text without a comma does not even give a face, but ", 80" gives an empty one. Nonzero
// flags count as true, and a colour component keeps its low eight bits, so 300 becomes 300 - 256 =
// 44 and 256 becomes 0.
TEST(FontStyleTest, ParsesTheTextForm) {
  struct Case {
    const char* text;
    const char* face;
    int size;
    bool bold, italic;
    TColor colour;
  } cases[] = {
      {"Courier New, 80, 0, 0, 0,0,0", "Courier New", 80, false, false, 0},
      {"MS Sans Serif, 80, 1, 0, 0,0,0", "MS Sans Serif", 80, true, false, 0},
      {"Arial, 120, 5, 7, 300,256,1", "Arial", 120, true, true, MakeColor(44, 0, 1)},
      {"Arial, 90", "Arial", 90, false, false, 0},
      {"Arial, x, 1, 1", "Arial", 100, false, false, 0},  // reading stops at the mismatch
      {"Arial,90,0,1,10,20,30", "Arial", 90, false, true, MakeColor(10, 20, 30)},
      {"Times New Roman", "MS Sans Serif", 100, false, false, 0},
      {"", "MS Sans Serif", 100, false, false, 0},
      {", 80", "", 80, false, false, 0},
  };
  for (const Case& c : cases) {
    FontStyle font(c.text);
    EXPECT_EQ(font.Face(), c.face) << c.text;
    EXPECT_EQ(font.Size(), c.size) << c.text;
    EXPECT_EQ(font.Bold(), c.bold) << c.text;
    EXPECT_EQ(font.Italic(), c.italic) << c.text;
    EXPECT_EQ(font.Colour(), c.colour) << c.text;
    EXPECT_EQ(font.SysColorIndex(), -1) << c.text;
  }
}

TEST(FontStyleTest, WritesTheTextForm) {
  for (const char* text : {"MS Sans Serif, 80, 1, 0, 0,0,0", "Courier New, 80, 0, 0, 0,0,0",
                           "Times New Roman, 100, 0, 0, 0,0,0"})
    EXPECT_EQ(FontStyle(text).ToString(), text);
  EXPECT_EQ(FontStyle("Arial", FontStyle::kBoldItalic, 100, MakeColor(1, 2, 3), -1).ToString(),
            "Arial, 100, 1, 1, 1,2,3");
  // A negative size is written as 0.
  EXPECT_EQ(FontStyle("Arial", FontStyle::kRegular, -5, 0, -1).ToString(), "Arial, 0, 0, 0, 0,0,0");
  std::string longFace(400, 'f');
  EXPECT_EQ(FontStyle(longFace, 0, 80, 0, -1).ToString(),
            std::string(300, 'f') + ", 80, 0, 0, 0,0,0");
  FontStyle back(FontStyle("Arial", FontStyle::kItalic, 95, MakeColor(9, 8, 7), -1).ToString());
  EXPECT_EQ(back.Face(), "Arial");
  EXPECT_EQ(back.StyleCode(), FontStyle::kItalic);
  EXPECT_EQ(back.Size(), 95);
  EXPECT_EQ(back.Colour(), MakeColor(9, 8, 7));
}

TEST(FontStyleTest, StyleCodesAndLogFontConversions) {
  FontStyle font("Courier New", FontStyle::kBold, 80, 0, -1);
  EXPECT_EQ(font.StyleCode(), FontStyle::kBold);
  // The height is size * dpi / 720, negated: 80 * 96 / 720 = 10.67 gives -11, and 100 * 120 / 720
  // = 16.67 below gives -17.
  LogFont lf = font.GetLogFont(96);
  EXPECT_EQ(lf.height, -11);  // 10.67 pixels, rounded
  EXPECT_EQ(lf.weight, 700);
  EXPECT_EQ(lf.italic, 0);
  EXPECT_EQ(lf.width, 0);
  EXPECT_EQ(lf.faceName, "Courier New");
  // The way back is 11 * 720 / 96 = 82.5, rounded up to 83, so a size does not always survive the
  // trip through whole pixels.
  EXPECT_EQ(FontStyle::HeightToSize(96, -11), 83);
  EXPECT_EQ(FontStyle::HeightToSize(120, -20), 120);

  font.SetStyleCode(FontStyle::kItalic);
  lf = FontStyle(std::string(40, 'x'), FontStyle::kItalic, 100, 0, -1).GetLogFont(120);
  EXPECT_EQ(lf.height, -17);
  EXPECT_EQ(lf.weight, 0);
  EXPECT_EQ(lf.italic, 1);
  // A LogFont face has room for 32 characters including the terminator, so 31 of the 40 remain.
  EXPECT_EQ(lf.faceName, std::string(31, 'x'));

  LogFont chosen;
  chosen.faceName = "Arial";
  chosen.weight = 400;
  chosen.italic = 1;
  FontStyle fromLog(chosen, 120, MakeColor(0, 0, 255), -1);
  EXPECT_EQ(fromLog.ToString(), "Arial, 120, 0, 1, 0,0,255");
  chosen.weight = 700;
  EXPECT_TRUE(FontStyle(chosen, 120, 0, -1).Bold());
}

// Puts the index into the blue component, so the colour returned shows which index was asked for.
class FixedParams : public SystemParams {
 public:
  TColor SysColor(int index) const override {
    return MakeColor(1, 2, static_cast<unsigned>(index));
  }
};

TEST(FontStyleTest, EffectiveColorUsesSystemColourWhenIndexed) {
  FontStyle font("Arial", 0, 80, MakeColor(10, 20, 30), -1);
  EXPECT_EQ(font.EffectiveColor(), MakeColor(10, 20, 30));
  font.SetSysColorIndex(kColorWindow);
  EXPECT_EQ(font.EffectiveColor(), MakeColor(255, 255, 255));
  font.SetSysColorIndex(kColorWindowText);
  EXPECT_EQ(font.EffectiveColor(), MakeColor(0, 0, 0));

  FixedParams params;
  SetSystemParams(&params);
  EXPECT_EQ(font.EffectiveColor(), MakeColor(1, 2, kColorWindowText));
  // The installed object is a local variable, so it must be withdrawn before the function returns.
  SetSystemParams(nullptr);
}

}  // namespace
