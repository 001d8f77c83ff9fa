#pragma once
// The program's one lower-case table for Windows-1252 text, and the
// comparisons built on it.  Every case-insensitive comparison of the program
// goes through this table, so that a sort and a later lookup agree.
#include <cstddef>
#include <string_view>

// The lower case of one byte: ASCII capitals, the capitals of 0xC0-0xDE
// except the multiplication sign, and 0x8A, 0x8C, 0x8E, 0x9F.
unsigned char AnsiLower(unsigned char c);

// -1, 0 or +1: the texts compared byte by byte through the lower-case table,
// a text that is a prefix of the other first.  Names that differ only in
// letter case compare equal.
int CompareAnsiNoCase(std::string_view a, std::string_view b);

// The order of the group database: CompareAnsiNoCase, ties broken by the
// bytes themselves (unsigned).  A total order, so that names that differ
// only in case have fixed places next to each other.
int CompareGroupNames(std::string_view a, std::string_view b);
