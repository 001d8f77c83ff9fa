#include "toolkit/StyleFont.h"

#include "platform/qt/AnsiText.h"

QFont FontFromStyle(const FontStyle& style) {
  QFont font(FromAnsi(style.Face()));
  // The size is in tenths of a point; a damaged setting still gives a
  // readable font rather than Qt's warning and an invisible one.
  font.setPointSizeF(style.Size() > 0 ? style.Size() / 10.0 : 8.0);
  font.setBold(style.Bold());
  font.setItalic(style.Italic());
  return font;
}

QColor QColorFromTColor(TColor colour) {
  return QColor(static_cast<int>(ColorRed(colour)), static_cast<int>(ColorGreen(colour)),
                static_cast<int>(ColorBlue(colour)));
}
