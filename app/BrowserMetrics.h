#pragma once
// The few window-frame measures the browser lays out with: the thickness of
// a splitter bar and the size of a caption button (the zoom button, a tab
// row).  Fixed, so that stored splitter positions mean the same on every
// desktop theme.
inline constexpr int kFrameThickness = 4;
inline constexpr int kCaptionButtonSize = 18;
