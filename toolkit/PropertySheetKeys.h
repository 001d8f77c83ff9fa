#pragma once
// The keyboard of the open property sheets: one application event filter,
// installed while at least one sheet with pages is open.  It acts only on
// keys whose focus lies in a sheet or one of its pages and lets every other
// key pass.
//   - Tab and Shift+Tab move through the controls of the sheet or page that
//     holds the focus; at its last (first) control they go on to the first
//     (last) control of the other side: a page's sheet, a sheet's current
//     page.  The sheet's first control is its tab strip.
//   - Ctrl+Page Down and Ctrl+Page Up change to the next or previous page.
//   - Alt+letter: the controls of the focused page or sheet, then the tab
//     titles, then the controls of the other side; a label hands the click
//     to the control after it.  Qt's own mnemonic shortcuts are kept out.
#include <QObject>
#include <string>
#include <vector>

class QWidget;
class TPropertyTab;
class FDialog;

class PropertySheetKeys : public QObject {
 public:
  // The strips of the open sheets; the filter exists exactly while there is one.
  static void Register(TPropertyTab* strip);
  static void Unregister(TPropertyTab* strip);
  static bool Installed();
  static const std::vector<TPropertyTab*>& OpenTabStrips();

  // The character of '&' in the text (skipping "&&"), upper-cased; 0 for none.
  static unsigned char MnemonicOf(const std::string& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool KeyPress(QWidget* focus, class QKeyEvent* key);
};
