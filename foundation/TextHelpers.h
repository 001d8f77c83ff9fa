#pragma once
// Text helpers used to build messages: bounded formatting, string resources,
// trimming, DOS error texts and the hashes that key the database's tables.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Size of the buffer every formatted text is built in; longer results are cut.
constexpr std::size_t kFormatBufferSize = 512;

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// FormatString with the format loaded from a string resource.  The format is
// the program's own text, so it is trusted.
std::string FormatResString(int formatId, ...);
std::string VFormatResString(int formatId, va_list args);

// The resource text (at most 255 characters); empty when there is none.
std::string LoadResString(int id);

// Without leading and trailing blanks, tabs, CR and LF.
std::string TrimString(const std::string& text);
// Copies at most size - 1 characters and always terminates; size 0 writes nothing.
char* CopyStringN(char* dest, const char* src, std::size_t size);
void AppendChar(std::string& text, char ch);

std::string DosErrorText(int dosError);
// DosErrorText of errno, turned into its DOS error number.
std::string LastDosErrorText();

std::int32_t HashString(const char* text);
// HashString of the first n characters (fewer when a NUL comes first).
std::int32_t HashStringN(const char* text, std::size_t n);
std::uint16_t HashString16(const char* text);
std::uint16_t HashBytes(const void* bytes, std::size_t count);
