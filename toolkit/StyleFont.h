#pragma once
// The Qt font and colour of a font setting (FontStyle).
#include <QColor>
#include <QFont>

#include "foundation/FontStyle.h"
#include "platform/Color.h"

QFont FontFromStyle(const FontStyle& style);
QColor QColorFromTColor(TColor colour);
