#pragma once
// System values that the window system owns: the system colours by their
// Windows index and the keyboard repeat speed.  The defaults are the classic
// Windows values; the toolkit may install its own source (the Qt palette).
#include "platform/Color.h"

// Windows system colour indexes the program uses.
enum : int {
  kColorScrollBar = 0,
  kColorBackground = 1,
  kColorActiveCaption = 2,
  kColorInactiveCaption = 3,
  kColorMenu = 4,
  kColorWindow = 5,
  kColorWindowFrame = 6,
  kColorMenuText = 7,
  kColorWindowText = 8,
  kColorCaptionText = 9,
  kColorActiveBorder = 10,
  kColorInactiveBorder = 11,
  kColorAppWorkspace = 12,
  kColorHighlight = 13,
  kColorHighlightText = 14,
  kColorBtnFace = 15,
  kColorBtnShadow = 16,
  kColorGrayText = 17,
  kColorBtnText = 18,
  kColorInactiveCaptionText = 19,
  kColorBtnHighlight = 20,
};

class SystemParams {
 public:
  virtual ~SystemParams() = default;
  // The colour of a system colour index; black for an unknown index.
  virtual TColor SysColor(int index) const;
  // SPI_GETKEYBOARDSPEED: 0 (slow) to 31 (fast).
  virtual int KeyboardSpeed() const;
};

// The installed source, or the built-in defaults.
const SystemParams& GetSystemParams();
// Not owned; null restores the defaults.
void SetSystemParams(const SystemParams* params);

inline TColor GetSysColor(int index) { return GetSystemParams().SysColor(index); }
