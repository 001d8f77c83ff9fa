#include "dialogs/TabbedLine.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t TrimEnd(std::string_view text, std::size_t n) {
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return n;
}

std::size_t SkipBlanks(std::string_view text, std::size_t from) {
  while (from < text.size() && IsBlank(text[from])) ++from;
  return from;
}

// The most characters at the start of the text that fit, one added at a time.
std::size_t FitByCharacters(std::string_view text, std::int64_t width, const TabbedLayout& layout) {
  std::size_t n = 0;
  while (n < text.size() && layout.Width(text.substr(0, n + 1)) <= width) ++n;
  return n;
}

// Within text[0, n): the end of the last word that fits, or 0 when the first
// word alone is too wide (blanks before it do not count as a place to break).
std::size_t FitByWords(std::string_view text, std::size_t n, std::int64_t width, const TabbedLayout& layout) {
  for (;;) {
    n = TrimEnd(text, n);
    if (n == 0 || layout.Width(text.substr(0, n)) <= width) return n;
    std::size_t blank = text.substr(0, n).find_last_of(" \t");
    if (blank == std::string_view::npos) return 0;
    n = blank;
    if (TrimEnd(text, n) == 0) return 0;
  }
}

}  // namespace

TabbedLayout::TabbedLayout(RunWidth runWidth, std::int64_t tabWidth)
    : runWidth_(std::move(runWidth)), tabWidth_(tabWidth), blankWidth_(runWidth_(" ")) {}

std::int64_t TabbedLayout::NextStop(std::int64_t x) const {
  if (tabWidth_ <= 0) return x + blankWidth_;
  return (x / tabWidth_ + 1) * tabWidth_;
}

void TabbedLayout::ForEachRun(std::string_view text,
                              const std::function<void(std::int64_t x, std::string_view run)>& draw) const {
  std::int64_t x = 0;
  for (std::size_t from = 0;;) {
    std::size_t tab = text.find('\t', from);
    std::string_view run = text.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from);
    std::int64_t width = run.empty() ? 0 : runWidth_(run);
    if (!run.empty() && draw) draw(x, run);
    if (tab == std::string_view::npos) return;
    x = NextStop(x + width);
    from = tab + 1;
  }
}

std::int64_t TabbedLayout::Width(std::string_view text) const {
  std::int64_t end = 0;
  ForEachRun(text, [&](std::int64_t x, std::string_view run) { end = x + runWidth_(run); });
  // Trailing tabs move the end too.
  if (!text.empty() && text.back() == '\t') {
    std::size_t last = text.find_last_not_of('\t');
    std::int64_t x = last == std::string_view::npos ? 0 : end;
    for (std::size_t k = last == std::string_view::npos ? 0 : last + 1; k < text.size(); ++k) x = NextStop(x);
    end = x;
  }
  return end;
}

LineFit FitLine(std::string_view text, std::int64_t width, const TabbedLayout& layout) {
  LineFit fit;
  std::size_t n = FitByWords(text, text.size(), width, layout);
  if (n == 0 && TrimEnd(text, text.size()) > 0) {
    // One word too wide for the line, maybe after an indent: break it by
    // characters.  When the indent itself leaves no room, the word starts
    // at the left edge instead.
    n = TrimEnd(text, FitByCharacters(text, width, layout));
    if (n == 0) {
      fit.start = SkipBlanks(text, 0);
      std::string_view word = text.substr(fit.start);
      n = TrimEnd(word, FitByCharacters(word, width, layout));
    }
  }
  if (n == 0) {
    fit.consumed = text.size();
    return fit;
  }
  fit.count = n;
  fit.consumed = SkipBlanks(text, fit.start + n);
  return fit;
}
