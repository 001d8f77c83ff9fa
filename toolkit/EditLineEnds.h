#pragma once
// The text of multi-line edits.  The program stores a line end as CR LF; a
// lone CR or LF is a character of its own there, which a Qt edit would turn
// into a line break.  So the edit shows each as its symbol (U+240D, U+240A)
// and gives it back as the byte it stands for.
#include <QChar>
#include <QString>
#include <string>

// Program bytes to the edit's text, '\n' for each CR LF.
QString MultiLineFromProgram(const std::string& bytes);
// The edit's text ('\n' or U+2029 between lines) to program bytes.
std::string MultiLineToProgram(const QString& text);
// Whether the edit can give the character back: Windows-1252 holds it, or
// it stands for a line end.
bool IsMultiLineChar(QChar c);
