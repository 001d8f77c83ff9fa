/*
 * Draws one list row as three clipped columns. PaintRow fetches the row's item, sets the pen and
 * works out the column edges, then hands each column to its own paint method, all within one save
 * and restore of the painter. Static helpers choose icon states, status text and follow-up
 * positions from plain values, without a painter. The width queries measure in the normal font, so
 * the layout can be fitted to what will be drawn. Colours and the indentation are cached until
 * ReadSettings is called.
 */
#include "app/ArticleRowPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdio>

#include "app/ArticleListWinView.h"
#include "app/BrowserMetrics.h"
#include "app/ListDateFmt.h"
#include "database/articles/ArticleItem.h"
#include "foundation/AbsDate.h"
#include "foundation/ParamTable.h"
#include "foundation/TimeZone.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/StyleFont.h"

namespace {
// Pictures per icon column, in the order of the kIcon enumerators. The counts add up to 10 states
// and kPictures holds two ids for each, 20 in all, so a state added here needs its pair at the
// matching place there.
constexpr int kStateCounts[] = {1, 2, 1, 4, 2};
constexpr int kPictures[] = {
    20543, 20544,                                       // marked for retrieval
    20630, 20631, 20632, 20633,                         // watched, ignored
    20541, 20542,                                       // kept
    20545, 20546, 20700, 20701, 20547, 20548, 20549, 20550,  // body states
    20559, 20560, 20561, 20562,                         // collapsed, expanded thread
};

// QPainter draws text at a point on its baseline, so the ascent is added to the top: top 40,
// offset 2 and ascent 11 give 53. The ascent is that of the painter's current font, so the font
// must be set before this is called.
int Baseline(QPainter& dc, const ListRow& row, int offset) {
  return row.rect.top() + offset + dc.fontMetrics().ascent();
}
}  // namespace

ArticleRowPainter::ArticleRowPainter(ArticleListWinView& rows)
    : rows_(rows), icons_(kStateCounts, kPictures), frameWidth_(kFrameThickness) {
  ReadSettings();
}

void ArticleRowPainter::ReadSettings() {
  // A negative value means not measured yet. Measuring needs a painter, so Indent does it at the
  // next paint that asks.
  indentPixels_ = -1;
  normalColor_ = QColorFromTColor(ParamTable::GetColor(kParamColorsBrowserNormalColor));
  unreadColor_ = QColorFromTColor(ParamTable::GetColor(kParamColorsBrowserUnreadColor));
  selectedUnreadColor_ =
      QColorFromTColor(ParamTable::GetColor(kParamColorsBrowserSelectedUnreadColor));
}

int ArticleRowPainter::MinStatusWidth() const {
  return QFontMetrics(NormalFont()).horizontalAdvance(QStringLiteral("[+000]")) + frameWidth_ +
         icons_.TotalWidth();
}

int ArticleRowPainter::DateColumnWidth() const {
  // Month names and day numbers differ in width: the widest of a year's
  // worth of late-evening dates stands for them all.
  const QFontMetrics metrics(NormalFont());
  int widest = 0;
  for (int month = 1; month <= 12; ++month) {
    const DateTime sample(2000, month, 28, 20, 58, 0, DateTime::kMinute);
    // The samples use the same format as PaintDate, so the width follows a change of the date
    // format.
    widest = std::max(widest, metrics.horizontalAdvance(FromAnsi(sample.FormatWithSpec(GetListDateFmt()))));
  }
  return widest + 2 * frameWidth_;
}

// Each entry is an index among its own column's states. The body column uses 0 for stored, 1 for
// stored with a saved file, 2 for unavailable and 3 for pending; a header alone leaves it at -1.
std::array<int, ArticleRowPainter::kIconColumns> ArticleRowPainter::IconStates(
    const ArticleItem& item, std::uint16_t rowLength) {
  std::array<int, kIconColumns> s{-1, -1, -1, -1, -1};
  if (item.marked) s[kIconMarked] = 0;
  if (item.watch == 1) s[kIconWatch] = 0;
  if (item.watch == 2) s[kIconWatch] = 1;
  if (item.kept) s[kIconKept] = 0;
  switch (item.state) {
    case kItemBodyStored: s[kIconBody] = item.saved ? 1 : 0; break;
    case kItemUnavailable: s[kIconBody] = 2; break;
    // A marked article whose file was saved earlier shows the same picture as a stored one with a
    // saved file.
    case kItemMarked: if (item.saved) s[kIconBody] = 1; break;
    case kItemPending: s[kIconBody] = 3; break;
    default: break;
  }
  // A thread start whose row covers two or more articles is collapsed and gets state 0; one whose
  // row covers fewer is expanded and gets 1. Other articles get no thread picture.
  if (item.threadPosition == kItemThreadStart) s[kIconThread] = rowLength >= 2 ? 0 : 1;
  return s;
}

// The thread's first article is the row itself, so it is left out of the count: a row of 5 reads
// "[+4]", while a single article of 120 lines reads "120". The buffer holds the longest of either,
// "[+65534]" or a 64-bit number with its sign.
std::string ArticleRowPainter::StatusText(const ArticleItem& item, std::uint16_t rowLength) {
  char text[24];
  if (rowLength >= 2)
    std::snprintf(text, sizeof text, "[+%u]", static_cast<unsigned>(rowLength - 1));
  else
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(item.lines));
  return text;
}

// The depth is capped at maxNest, and a negative maxNest counts as 0. With left 100, right 300,
// indent 20 and maxNest 10, depth 3 starts at 160. Depth 12 is capped to 10 and would start at
// 300, past the limit of 280, so it is placed at 280 and marked clipped.
ArticleRowPainter::FollowUpPlace ArticleRowPainter::PlaceFollowUp(int left, int right, int depth,
                                                                 int maxNest, int indent) {
  const int x = left + std::min(depth, std::max(maxNest, 0)) * indent;
  if (x < right - indent) return {x, false};
  // In a column narrower than one indentation, the left edge wins over right - indent, so the text
  // never starts in the column before.
  return {std::max(left, right - indent), true};
}

void ArticleRowPainter::AdjustRowHeight(QPaintDevice*, int& rowHeight, int, int) {
  rowHeight = std::max(rowHeight, icons_.RowHeight());
}

// Measures once and then answers from the cache. Measuring changes the painter's font and a cached
// answer does not, so callers set their own font afterwards. With a setting of 3 and an average
// width of 7, the step is 21 pixels.
int ArticleRowPainter::Indent(QPainter& dc) {
  if (indentPixels_ < 0) {
    dc.setFont(NormalFont());
    const int ave = std::max(1, dc.fontMetrics().averageCharWidth());
    indentPixels_ = ParamTable::GetInt(kParamBrowserFollowUpIndent) * ave;
  }
  return indentPixels_;
}

QColor ArticleRowPainter::RowColour(const QPalette& palette, const ListRow& row,
                                    const ArticleItem& item) const {
  if (!item.unread) return TextColour(palette, row, normalColor_);
  // The selected colour is used only while the highlight is really drawn; a selected row without
  // one keeps the ordinary unread colour.
  return row.isSelected && row.showHighlight ? selectedUnreadColor_ : unreadColor_;
}

void ArticleRowPainter::PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) {
  const ArticleItem item = rows_.RowItem(row.row);
  // A row without an article is left before the painter is saved, so there is nothing to restore.
  if (item.state == kItemNoArticle) return;
  const std::uint16_t length = rows_.RowLength(row.row);
  dc.save();
  dc.setPen(RowColour(palette, row, item));
  // QRect::right() is the last pixel inside, so one is added to get an exclusive edge.
  const int right = row.rect.right() + 1;
  // Edges past the row are pulled back to it. With columns at 0, 100 and 400 and a row ending at
  // 300, the Subject column ends at 300 and the Date column has no width, so PaintDate returns at
  // once.
  const int edge1 = std::min(columnX_[1], right), edge2 = std::min(columnX_[2], right);
  PaintStatus(dc, row, item, length, columnX_[0] + frameWidth_, edge1);
  PaintSubject(dc, row, item, edge1 + frameWidth_, edge2);
  PaintDate(dc, row, item, edge2 + frameWidth_, right);
  dc.restore();
}

void ArticleRowPainter::PaintStatus(QPainter& dc, const ListRow& row, const ArticleItem& item,
                                    std::uint16_t length, int left, int right) {
  if (right <= left) return;
  dc.setClipRect(QRect(left, row.rect.top(), right - left, row.rect.height()));
  const auto states = IconStates(item, length);
  icons_.Draw(dc, left, row.rect.top(), row.rect.height(), states);
  const int textLeft = left + icons_.TotalWidth();
  if (right <= textLeft) return;
  // The clip now starts after the icons, so a right-aligned text that is too wide is cut off and
  // does not run over the pictures.
  dc.setClipRect(QRect(textLeft, row.rect.top(), right - textLeft, row.rect.height()));
  dc.setFont(NormalFont());
  const QString text = QString::fromLatin1(StatusText(item, length).c_str());
  const int w = dc.fontMetrics().horizontalAdvance(text);
  dc.drawText(QPoint(right - frameWidth_ - w, Baseline(dc, row, NormalTextOffset())), text);
}

void ArticleRowPainter::PaintSubject(QPainter& dc, const ListRow& row, const ArticleItem& item,
                                     int left, int right) {
  if (right <= left) return;
  dc.setClipRect(QRect(left, row.rect.top(), right - left, row.rect.height()));
  const std::string author = item.GetAuthorName().substr(0, 500);
  // Only a follow-up whose row length is 0 is shown by author alone; one with another length is
  // drawn with its subject like any other row.
  if (item.threadPosition == kItemFollowUp && rows_.RowLength(row.row) == 0) {
    const int indent = Indent(dc);
    const FollowUpPlace place = PlaceFollowUp(left, right, item.depth,
                                              ParamTable::GetInt(kParamBrowserMaxNestLevel), indent);
    dc.setFont(NormalFont());
    const QString text = FromAnsi(place.clipped ? ">> " + author : author);
    dc.drawText(QPoint(place.x, Baseline(dc, row, NormalTextOffset())), text);
    return;
  }
  dc.setFont(BoldFont());
  const QString subject = FromAnsi(item.subject);
  dc.drawText(QPoint(left, Baseline(dc, row, BoldTextOffset())), subject);
  // The subject's width is taken while the bold font is still set. Measured after the switch to
  // the normal font, the author would not start where the subject ends.
  const int x = left + dc.fontMetrics().horizontalAdvance(subject);
  dc.setFont(NormalFont());
  dc.drawText(QPoint(x, Baseline(dc, row, NormalTextOffset())), FromAnsi("  (" + author + ")"));
}

void ArticleRowPainter::PaintDate(QPainter& dc, const ListRow& row, const ArticleItem& item,
                                  int left, int right) {
  if (right <= left) return;
  dc.setClipRect(QRect(left, row.rect.top(), right - left, row.rect.height()));
  dc.setFont(NormalFont());
  const AbsDate date(item.date, TimeZone::Now(), DateTime::kMinute);
  dc.drawText(QPoint(left, Baseline(dc, row, NormalTextOffset())),
              FromAnsi(date.Local().FormatWithSpec(GetListDateFmt())));
}
