#pragma once
// Page Setup: the four margins, the header fields and the page breaks of
// printed articles (stored by OK, with the settings file flushed), and the
// printer font, which the Font button stores at once, even when the dialog
// is then cancelled.
#include <functional>
#include <memory>

#include "toolkit/FDialog.h"

class FontStyle;
class MarginEdit;
class RadioGroup;

inline constexpr int kPageSetupDlg = 20648;

// Chooses the printer font, starting from the style given; true with the
// choice in `style` on OK.  Tests script it; the default is the program's
// font dialog with the caption and help of the printer font.
using PrinterFontChooser = std::function<bool(QWidget* parent, FontStyle& style)>;
void SetPrinterFontChooser(PrinterFontChooser chooser);

class PageSetupDlg : public FDialog {
 public:
  explicit PageSetupDlg(QWidget* parent);
  ~PageSetupDlg() override;

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  bool CanClose() override;

 private:
  void CmFont();

  MarginEdit* margins_[4];  // left, top, right, bottom; owned by the dialog
  std::unique_ptr<RadioGroup> fields_;
  std::unique_ptr<RadioGroup> pageBreaks_;
};

// The Page Setup command.
void ShowPageSetup();
