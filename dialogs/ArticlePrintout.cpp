/*
 * Prints articles with a state machine that produces one piece of text at a time. SetPrintParams
 * must run before BeginDocument, which looks at linesPerPage_, and HasPage before each PrintPage,
 * since it loads the article whose subject the heading shows. PrintPage alternates
 * PrintPendingText, which lays out one line of buffer_, with Advance, which takes the step named
 * by state_ and may queue more text through SetText. Both move line_, and setting it to
 * linesPerPage_ ends the page. The state and the pending text survive from page to page, so a long
 * article or line simply continues.
 */
#include "dialogs/ArticlePrintout.h"

#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "database/articles/ArticleList.h"
#include "dialogs/PrintPrintout.h"
#include "foundation/FontStyle.h"
#include "foundation/ParamTable.h"
#include "msgformat/MSGScanner.h"
#include "msgformat/MsgFieldTable.h"
#include "platform/MulDiv.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/AppHooks.h"
#include "toolkit/StyleFont.h"

namespace {

constexpr std::size_t kMaxLine = 1023;
constexpr int kFirstTextLine = 3;
constexpr std::array<std::uint16_t, 4> kFourFields = {kFieldNewsgroups, kFieldSubject, kFieldFrom, kFieldDate};

// Hundredths of an inch in device units.  The margins are 16-bit counts;
// MulDiv multiplies in 64 bits, and a result too large for an int (a device
// of absurd resolution) counts as the widest margin there can be.
std::int64_t MarginUnits(int param, int dotsPerInch) {
  // A setting of 75 on a device with 600 dots per inch gives 75 * 600 / 100 = 450 units.
  const int hundredths = static_cast<std::uint16_t>(ParamTable::GetInt(param));
  const int units = MulDiv(hundredths, std::max(dotsPerInch, 0), 100);
  return units < 0 ? std::numeric_limits<int>::max() : units;
}

// Collects an article's stored text.
class TextCollector : public ArticleBodyReader {
 public:
  void Receive(IStreamFile* stream, std::int32_t length) override {
    // Without a stream or with no length, found stays false and LoadNextArticle passes over the
    // article.
    if (!stream || length <= 0) return;
    found = true;
    text = ReadArticleText(*stream, length);
  }
  bool found = false;
  std::string text;
};

}  // namespace

ArticlePrintout::ArticlePrintout(ArticleList& list, const SetN& selection)
    : list_(list),
      positions_(list.GetDocId(), selection),
      fieldMode_(ParamTable::GetInt(kParamPrintFields)),
      breakMode_(ParamTable::GetInt(kParamPrintPageBreaks)) {}

ArticlePrintout::~ArticlePrintout() = default;

std::string ArticlePrintout::Title() const { return list_.GetGroupName(); }

void ArticlePrintout::SetPrintParams(const QPaintDevice& device) {
  const int dpiX = device.logicalDpiX();
  const int dpiY = device.logicalDpiY();
  left_ = MarginUnits(kParamPrintLeftMargin, dpiX);
  top_ = MarginUnits(kParamPrintTopMargin, dpiY);
  // Margins wider than the paper leave an area of zero size, never a negative one.
  right_ = std::max(left_, device.width() - MarginUnits(kParamPrintRightMargin, dpiX));
  bottom_ = std::max(top_, device.height() - MarginUnits(kParamPrintBottomMargin, dpiY));

  font_.emplace(FontFromStyle(FontStyle(ParamTable::GetString(kParamPrintFont))), &device);
  metrics_.emplace(*font_, &device);
  lineHeight_ = std::max(metrics_->height(), metrics_->lineSpacing());
  // A partial line at the bottom is not counted: an area of 3000 units with lines of 140 holds 21.
  // The lower bound of 1 prevents a division by zero.
  linesPerPage_ = (bottom_ - top_) / std::max<std::int64_t>(lineHeight_, 1);
  const std::int64_t spacing = std::max<int>(0, ParamTable::GetInt(kParamArticleTabSpacing));
  // The layout measures text through this pointer, so metrics_ has to outlive layout_; the order
  // of the members sees to that.
  const QFontMetrics* metrics = &*metrics_;
  layout_ = std::make_unique<TabbedLayout>(
      [metrics](std::string_view run) {
        return static_cast<std::int64_t>(metrics->horizontalAdvance(FromAnsi(std::string(run))));
      },
      spacing * metrics_->averageCharWidth());
}

void ArticlePrintout::BeginDocument() {
  positions_.Rewind();
  line_ = 0;
  pending_ = Pending::kNone;
  state_ = linesPerPage_ < 4 ? kDone : kLoad;
}

bool ArticlePrintout::HasPage(int /*page*/) {
  // Loading here rather than on the page means that no empty page is begun after the last article.
  // A repeated call does nothing more, since the load leaves kLoad.
  if (state_ == kLoad) LoadNextArticle();
  return state_ != kDone;
}

void ArticlePrintout::PrintPage(int page, QPainter& painter) {
  painter_ = &painter;
  painter.setFont(*font_);
  painter.setPen(Qt::black);
  line_ = 0;
  DrawHeading(page);
  line_ = kFirstTextLine;
  // A full page can leave part of a text pending; the next page takes it up before any further
  // step.
  while (state_ != kDone && line_ < linesPerPage_)
    if (PrintPendingText()) Advance();
  painter_ = nullptr;
}

void ArticlePrintout::DrawHeading(int page) {
  const QString pageText = QStringLiteral("Page %1").arg(page);
  const std::int64_t pageWidth = metrics_->horizontalAdvance(pageText);
  const qreal baseline = static_cast<qreal>(top_ + metrics_->ascent());
  painter_->drawText(QPointF(static_cast<qreal>(right_ - pageWidth), baseline), pageText);
  // Twice the width of the page number is kept free at the right, and the subject is clipped there
  // so that it cannot run into the number.
  const std::int64_t subjectEnd = std::max(left_, right_ - 2 * pageWidth);
  painter_->save();
  painter_->setClipRect(QRectF(static_cast<qreal>(left_), static_cast<qreal>(top_),
                               static_cast<qreal>(subjectEnd - left_), static_cast<qreal>(lineHeight_)));
  painter_->drawText(QPointF(static_cast<qreal>(left_), baseline), FromAnsi(subject_));
  painter_->restore();
}

void ArticlePrintout::DrawLine(std::string_view text) {
  const qreal baseline = static_cast<qreal>(top_ + line_ * lineHeight_ + metrics_->ascent());
  layout_->ForEachRun(text, [&](std::int64_t x, std::string_view run) {
    painter_->drawText(QPointF(static_cast<qreal>(left_ + x), baseline), FromAnsi(std::string(run)));
  });
}

bool ArticlePrintout::PrintPendingText() {
  if (pending_ == Pending::kNone) return true;
  if (pending_ == Pending::kEmptyLine) {
    ++line_;
    pending_ = Pending::kNone;
    return true;
  }
  std::string_view rest = std::string_view(buffer_).substr(pendingPos_);
  LineFit fit = FitLine(rest, right_ - left_, *layout_);
  if (fit.count > 0 && painter_) DrawLine(rest.substr(fit.start, fit.count));
  ++line_;
  // At least one character is used up each time, so an area too narrow for any character still
  // comes to an end.
  pendingPos_ += std::max<std::size_t>(fit.consumed, 1);
  if (pendingPos_ < buffer_.size()) return false;
  pending_ = Pending::kNone;
  return true;
}

void ArticlePrintout::SetText(const std::string& text) {
  buffer_.assign(text, 0, kMaxLine);
  pendingPos_ = 0;
  // An empty text must still take up a line, which kNone would not do.
  pending_ = buffer_.empty() ? Pending::kEmptyLine : Pending::kText;
}

void ArticlePrintout::BlankLine() {
  // A page's text never starts with a blank line.
  if (line_ > kFirstTextLine) ++line_;
}

void ArticlePrintout::Advance() {
  switch (state_) {
    case kLoad: LoadNextArticle(); break;
    case kBlank1: BlankLine(); state_ = kBlank2; break;
    case kBlank2: BlankLine(); state_ = kSeparator; break;
    case kSeparator: SetText("========"); ReadHeader(); break;
    case kNewsgroups:
    case kSubject:
    case kFrom:
    // The four states stand in the order of kFourFields, so the difference is the index: kFrom
    // gives 2. The last one leads on to the blank line, the others to the next field.
    case kDate: SetHeaderLine(state_ - kNewsgroups); state_ = state_ == kDate ? kBlankAfterHeader : state_ + 1; break;
    case kAllFields: NextAllFieldsLine(); break;
    case kBlankAfterHeader: BlankLine(); state_ = kBody; break;
    case kBody: ReadBodyLine(); break;
    default: line_ = linesPerPage_; break;
  }
}

void ArticlePrintout::LoadNextArticle() {
  for (std::int32_t i = positions_.Next(); i >= 0; i = positions_.Next()) {
    TextCollector collector;
    list_.ReadBody(i, collector);
    if (!collector.found) continue;
    ArticleItem item = list_.GetItem(i, i + 1);
    subject_ = item.subject ? item.subject : "";
    lastInThread_ = list_.IsLastInThread(i);
    // The old scanner still reads the old text_, so it goes before that stream is replaced.
    scanner_.reset();
    text_ = std::make_unique<std::istringstream>(std::move(collector.text));
    scanner_ = std::make_unique<MSGScanner>(*text_);
    body_.clear();
    bodyPos_ = 0;
    state_ = kBlank1;
    return;
  }
  state_ = kDone;
}

void ArticlePrintout::StartBody() {
  std::ostringstream body;
  scanner_->CopyBody(body, MSGMODE_BODY);
  body_ = body.str();
  bodyPos_ = 0;
}

void ArticlePrintout::ReadHeader() {
  if (fieldMode_ == 2) {
    state_ = kAllFields;
    return;
  }
  values_ = {};
  // The scanner has to be taken past the header even when no field is printed, because StartBody
  // copies from where it stands. A field that occurs twice keeps its last value.
  for (std::uint16_t f = scanner_->NextField(); f != kFieldBody && f != kFieldEof; f = scanner_->NextField()) {
    if (fieldMode_ != 1) continue;
    for (std::size_t k = 0; k < kFourFields.size(); ++k)
      if (f == kFourFields[k]) values_[k] = scanner_->ReadValue();
  }
  StartBody();
  state_ = fieldMode_ == 1 ? kNewsgroups : kBody;
}

void ArticlePrintout::SetHeaderLine(int which) {
  const std::string name(MsgFieldTable[kFourFields[static_cast<std::size_t>(which)]].name);
  // A field the article lacks is printed with an empty value. The limits keep the line at 50 + 2 +
  // 450 = 502 characters, well below kMaxLine.
  SetText(name.substr(0, 50) + ": " + values_[static_cast<std::size_t>(which)].substr(0, 450));
}

void ArticlePrintout::NextAllFieldsLine() {
  std::string name;
  std::uint16_t f = scanner_->NextField(&name);
  if (f == kFieldBody || f == kFieldEof) {
    // The body is copied only now, when the scanner has given out its last header field.
    StartBody();
    state_ = kBlankAfterHeader;
    return;
  }
  SetText(name.substr(0, 50) + scanner_->ReadValue().substr(0, 450));
}

void ArticlePrintout::ReadBodyLine() {
  if (bodyPos_ >= body_.size()) {
    // Declaring the page full makes the next article start on a new one; if there is none, HasPage
    // ends the printout without a blank page.
    if (breakMode_ == 1 || (breakMode_ == 2 && lastInThread_)) line_ = linesPerPage_;
    state_ = kLoad;
    return;
  }
  std::size_t lf = body_.find('\n', bodyPos_);
  std::size_t end = lf == std::string::npos ? body_.size() : lf;
  // A longer line is handed on in pieces: 2000 characters come as 1023 and then 977.
  std::size_t length = std::min(end - bodyPos_, kMaxLine);
  std::string text = body_.substr(bodyPos_, length);
  bodyPos_ += length;
  // Only the piece that reaches the line's end drops the CR and steps over the LF. Earlier pieces
  // leave bodyPos_ inside the line for the next call.
  if (bodyPos_ == end) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (lf != std::string::npos) ++bodyPos_;
  }
  SetText(text);
}

void PrintArticles(ArticleList& list, const SetN& selection) {
  ArticlePrintout printout(list, selection);
  PrintPrintout(printout, MainWidget());
}
