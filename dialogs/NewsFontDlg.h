#pragma once
// NewsFontDlg: Qt's font dialog with a caption and a help context taken
// from one id, for the font settings of the browsers and the article text
// (and the printer font).  The chosen font comes back as the settings' own
// font text, always in black.
#include <QWidget>
#include <string>

#include "foundation/FontStyle.h"

// The font commands of the Options menu.
inline constexpr int CM_BROWSER_FONT = 4414;
inline constexpr int CM_SUBJECT_FONT = 4415;
inline constexpr int CM_VARIABLE_FONT = 4416;
inline constexpr int CM_FIXED_FONT = 4417;
inline constexpr int kPrinterFontId = 4420;

class NewsFontDlg {
 public:
  // The id is both the caption's (FontDialogCaption) and the help context.
  NewsFontDlg(QWidget* parent, const FontStyle& style, int id, bool fixedPitchOnly);

  // True when the user chose a font; Chosen() then holds it.
  bool Execute();
  const FontStyle& Chosen() const { return chosen_; }
  int Id() const { return id_; }

 private:
  QWidget* parent_;
  FontStyle chosen_;
  int id_;
  bool fixedPitchOnly_;
};

// "Browser Font" and the others; empty for an id that is not a font's.
std::string FontDialogCaption(int id);

// The font commands 4414 to 4417: the setting of the command through the
// dialog; on OK it is stored and the settings flushed, so that the windows
// using the font change at once.  True when the setting changed.
bool ChooseFontSetting(QWidget* parent, int command);
