#pragma once
// Window titles that carry texts from outside (group names, subjects).  Qt
// reads "[*]" in a window title as the modified mark; the title must show
// such a text as it is, and lists of windows must show what the title shows.
#include <QString>

// The title to set so that the window shows `text` unchanged.
QString LiteralWindowTitle(const QString& text);
// What a window's title shows, from the title as set (the inverse).
QString ShownWindowTitle(const QString& title);
