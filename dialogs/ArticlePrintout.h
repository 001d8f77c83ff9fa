#pragma once
// ArticlePrintout: the chosen articles of a group as plain text pages.
// Every page has "Page n" at the top right and the subject of the article
// it starts in at the top left; the text begins on the fourth line.  Each
// article is "========", the header fields the Print/Fields setting asks
// for, a blank line and the body, with blank lines between articles and,
// as Print/PageBreaks says, a new page after every article or after the
// last article of each thread.  Long lines wrap at the last blank that
// fits; a word wider than the page is broken by characters.
#include <QFont>
#include <QFontMetrics>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "database/docview/ListSet.h"
#include "dialogs/Printout.h"
#include "dialogs/TabbedLine.h"

class ArticleList;
class MSGScanner;
class SetN;

class ArticlePrintout : public Printout {
 public:
  ArticlePrintout(ArticleList& list, const SetN& selection);
  ~ArticlePrintout() override;

  std::string Title() const override;
  void SetPrintParams(const QPaintDevice& device) override;
  void BeginDocument() override;
  bool HasPage(int page) override;
  void PrintPage(int page, QPainter& painter) override;

  // The text area in device units, and the lines a page holds.
  std::int64_t Left() const { return left_; }
  std::int64_t Right() const { return right_; }
  std::int64_t Top() const { return top_; }
  std::int64_t Bottom() const { return bottom_; }
  std::int64_t LinesPerPage() const { return linesPerPage_; }

 private:
  enum State : int {
    kLoad = 0, kBlank1, kBlank2, kSeparator, kNewsgroups, kSubject, kFrom, kDate, kAllFields, kBlankAfterHeader,
    kBody, kDone
  };

  bool PrintPendingText();
  void Advance();
  void BlankLine();
  void LoadNextArticle();
  void ReadHeader();
  void SetHeaderLine(int which);
  void NextAllFieldsLine();
  void ReadBodyLine();
  void StartBody();
  void SetText(const std::string& text);
  void DrawLine(std::string_view text);
  void DrawHeading(int page);

  ArticleList& list_;
  ListSet positions_;
  std::int64_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
  std::optional<QFont> font_;
  std::optional<QFontMetrics> metrics_;
  std::unique_ptr<TabbedLayout> layout_;
  int fieldMode_;
  int breakMode_;

  // The text waiting to be printed: none, an empty line, or text from
  // pendingPos_ on.
  enum class Pending { kNone, kEmptyLine, kText } pending_ = Pending::kNone;
  std::string buffer_;
  std::size_t pendingPos_ = 0;

  std::int64_t lineHeight_ = 1;
  std::int64_t linesPerPage_ = 0;
  int state_ = kLoad;
  std::int64_t line_ = 0;
  QPainter* painter_ = nullptr;  // while a page is drawn

  std::string subject_;
  std::array<std::string, 4> values_;  // Newsgroups, Subject, From, Date
  std::unique_ptr<std::istringstream> text_;
  std::unique_ptr<MSGScanner> scanner_;  // reads text_; goes before it
  std::string body_;
  std::size_t bodyPos_ = 0;
  bool lastInThread_ = false;
};

// The Print command of the article list and article panes: the selected
// articles, through the print dialog, on the shared printer.
void PrintArticles(ArticleList& list, const SetN& selection);
