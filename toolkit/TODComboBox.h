#pragma once
// A combo box whose entries the program draws itself, in the open list and
// in the closed box alike.  Derived classes draw one entry; the base fills
// its background (the highlight for the selected entry).
#include <QRect>

#include "toolkit/FComboBox.h"

class QPainter;

struct ComboDrawRequest {
  int index = -1;          // -1: the closed box of an empty selection
  bool selected = false;
  bool inClosedBox = false;
};

class TODComboBox : public FComboBox {
 public:
  TODComboBox(FDialog* dialog, int id) : FComboBox(dialog, id) {}

  // Paints one entry: background, then DrawEntry unless it is the empty entry.
  void DrawItem(QPainter& painter, const QRect& rect, const ComboDrawRequest& request);
  // The height of an entry in the open list.
  virtual int EntryHeight() const;

 protected:
  virtual void DrawEntry(QPainter& painter, const QRect& rect, const ComboDrawRequest& request) = 0;
  void Attached() override;

 private:
  class Painter;
  class Delegate;
};
