#pragma once
// Reads a printed PDF file back with poppler's command-line tools: the page
// count (pdfinfo), the text of each page (pdftotext) and where each word
// stands on its page, in points (pdftotext -bbox).
#include <string>
#include <vector>

struct PdfWord {
  int page;  // from 1
  double xMin, yMin, xMax, yMax;
  std::string text;
};

int PdfPageCount(const std::string& path);
// The text of the pages, each page ended by a form feed.
std::string PdfText(const std::string& path, bool layout = false);
std::vector<PdfWord> PdfWords(const std::string& path);
// The first word with that text, or one with page 0.
PdfWord FindWord(const std::vector<PdfWord>& words, const std::string& text);
