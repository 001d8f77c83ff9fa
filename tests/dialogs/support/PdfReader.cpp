/*
 * Reads facts out of a PDF by running the command-line tools pdfinfo and pdftotext through the
 * shell and parsing what they print. The functions that take a path quote it into a command, and
 * Run collects the output. A tool that is absent gives no output, which shows up as -1 pages, an
 * empty text or no words. PdfWords makes the list that FindWord searches.
 */
#include "dialogs/support/PdfReader.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so the string
// is closed, an escaped quote added and the string reopened: it's becomes 'it'\''s'.
std::string Quoted(const std::string& path) {
  std::string out = "'";
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string Run(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, got);
    ::pclose(pipe);
  }
  return out;
}

std::string Unescape(std::string text) {
  // The ampersand comes last: if it went first, &amp;lt; would become &lt; and then a less-than
  // sign, where the text really was &lt;.
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [from, to] : entities)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, std::string(from).size(), to);
  return text;
}

}  // namespace

int PdfPageCount(const std::string& path) {
  std::string info = Run("pdfinfo " + Quoted(path) + " 2>/dev/null");
  std::smatch match;
  if (!std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)"))) return -1;
  return std::atoi(match[1].str().c_str());
}

std::string PdfText(const std::string& path, bool layout) {
  return Run(std::string("pdftotext ") + (layout ? "-layout " : "") + Quoted(path) + " - 2>/dev/null");
}

std::vector<PdfWord> PdfWords(const std::string& path) {
  std::string html = Run("pdftotext -bbox " + Quoted(path) + " - 2>/dev/null");
  std::vector<PdfWord> words;
  int page = 0;
  std::regex word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  std::size_t at = 0;
  for (;;) {
    std::size_t nextPage = html.find("<page ", at);
    std::size_t nextWord = html.find("<word ", at);
    if (nextWord == std::string::npos) break;
    // A page tag before the next word raises the page number, so words on the first page get 1 and
    // pages without words are still counted.
    if (nextPage != std::string::npos && nextPage < nextWord) {
      ++page;
      at = nextPage + 1;
      continue;
    }
    std::size_t end = html.find("</word>", nextWord);
    std::smatch match;
    std::string one = html.substr(nextWord, end + 7 - nextWord);
    if (std::regex_match(one, match, word))
      words.push_back({page, std::atof(match[1].str().c_str()), std::atof(match[2].str().c_str()),
                       std::atof(match[3].str().c_str()), std::atof(match[4].str().c_str()),
                       Unescape(match[5].str())});
    at = end;
  }
  return words;
}

PdfWord FindWord(const std::vector<PdfWord>& words, const std::string& text) {
  for (const PdfWord& w : words)
    if (w.text == text) return w;
  // Found words have pages from 1 up, so page 0 tells the caller that the word is not there.
  return {0, 0, 0, 0, 0, text};
}
