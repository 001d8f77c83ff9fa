#pragma once
// The colour combo box: the 16 standard VGA colours as swatches.  A colour
// that is not one of them (a value from the settings file, written by hand
// or by another version) shows as an extra entry of its own, so that it is
// written back unchanged rather than turned into black.
#include <array>

#include "platform/Color.h"
#include "toolkit/TODComboBox.h"

class TColorList : public TODComboBox {
 public:
  static constexpr int kStandardCount = 16;
  static const std::array<TColor, kStandardCount>& StandardColors();

  TColorList(FDialog* dialog, int id) : TODComboBox(dialog, id) {}

  // The colour of the selected entry (black when none is).
  TColor GetColor() const;
  // Selects the first entry of exactly that colour; another colour gets an
  // entry of its own at the end.
  void SetColor(TColor color);

 protected:
  void SetupWindow() override;
  void DrawEntry(QPainter& painter, const QRect& rect, const ComboDrawRequest& request) override;

 private:
  TColor ColorAt(int index) const;
  int AddColor(TColor color);
};
