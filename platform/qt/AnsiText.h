#pragma once
// Text at the window edge: the program keeps its texts as Windows-1252 bytes,
// Qt shows Unicode.  Characters that Windows-1252 cannot hold are dropped
// when typed text comes back; edits refuse them as they are typed.
#include <QString>
#include <string>

QString FromAnsi(const std::string& bytes);
std::string ToAnsi(const QString& text);
// Whether Windows-1252 holds the character, so that ToAnsi keeps it.
bool IsAnsiChar(QChar c);
// The text without the characters ToAnsi would drop.
QString AnsiCharsOnly(const QString& text);
// The same with CR LF shown as one line break (message boxes, the clipboard).
QString FromAnsiLines(const std::string& bytes);
