#pragma once
// The program's pictures (state icons, tool-bar buttons): SVG drawings
// compiled in under ":/icons/<resource id>.svg", drawn at whatever size and
// pixel density they are shown at.
#include <QIcon>
#include <QSize>
#include <QString>
#include <memory>

class QSvgRenderer;

class ProgramPicture {
 public:
  static QString Path(int resourceId);
  // The drawing, or null when the program has no picture of that id.
  static std::shared_ptr<QSvgRenderer> Load(int resourceId);
  // For buttons and menu items; a null icon when there is no picture.
  static QIcon Icon(int resourceId);
};
