/*
 * Converts dialog units to pixels with the widget's current font: at an average character width of
 * 8 pixels, 50 units across are 50 * 8 / 4 = 100.
 */
#include "toolkit/DialogUnits.h"

#include <QFontMetrics>
#include <QWidget>

#include "platform/MulDiv.h"

namespace {

// Averages over the 52 letters.
int AverageCharWidth(const QFontMetrics& metrics) {
  static const QString kAlphabet =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return MulDiv(metrics.horizontalAdvance(kAlphabet), 1, static_cast<int>(kAlphabet.size()));
}

}  // namespace

int DluToPixelsX(const QWidget* widget, int dlu) {
  return MulDiv(dlu, AverageCharWidth(widget->fontMetrics()), 4);
}

int DluToPixelsY(const QWidget* widget, int dlu) {
  return MulDiv(dlu, widget->fontMetrics().height(), 8);
}
