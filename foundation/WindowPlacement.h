#pragma once
// A window's placement as the settings keep it (Windows' WINDOWPLACEMENT):
// stored as the ten numbers "flags show min.x min.y max.x max.y left top
// right bottom".
struct WindowPlacement {
  static constexpr unsigned kLength = 22;  // the record's size in the 16-bit layout

  unsigned length = kLength;
  unsigned flags = 0;
  unsigned showCmd = 0;
  int minX = 0, minY = 0;                        // minimised position
  int maxX = 0, maxY = 0;                        // maximised position
  int left = 0, top = 0, right = 0, bottom = 0;  // normal rectangle
};
