// The list browser over a 32,000-row list: repainting a screen of rows and
// scrolling by a page or a row, offscreen.  A repaint must stay well under
// the 16 ms of one frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <memory>

#include "bench/BenchHome.h"
#include "toolkit/ListBrowser.h"
#include "toolkit/ListIterator.h"
#include "toolkit/ListPainter.h"

namespace {

class Rows : public ListIterator {
 public:
  std::int32_t GetCount() override { return 32000; }
};

// Three columns of text, as the article list draws them.
class ArticleRows : public ListPainter {
 public:
  void PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) override {
    dc.setFont(row.row % 3 ? NormalFont() : BoldFont());
    dc.setPen(TextColour(palette, row, NormalColour()));
    const int baseline = row.rect.top() + NormalTextOffset() + dc.fontMetrics().ascent();
    dc.drawText(QPoint(4, baseline),
                QStringLiteral("Re: a subject line of article %1").arg(row.row));
    dc.drawText(QPoint(300, baseline), QStringLiteral("poster%1@example.org").arg(row.row % 97));
    dc.drawText(QPoint(480, baseline), QStringLiteral("%1 lines").arg(row.row % 400));
  }
};

struct Screen {
  BenchHome home;  // the settings the list reads its fonts from
  Rows rows;
  ArticleRows painter;
  std::unique_ptr<ListBrowser> list;
  Screen() {
    list = std::make_unique<ListBrowser>(nullptr, &rows, &painter);
    list->resize(640, 50 * list->RowHeight() + 2 * list->frameWidth());
    list->show();
    QApplication::processEvents();
    list->setFocus();
    // A selection across the screen, so both backgrounds are drawn.
    list->SetCaret(5, false);
    for (int i = 0; i < 10; ++i) Key(Qt::Key_Down, Qt::ShiftModifier);
    QApplication::processEvents();
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(list.get(), &press);
  }
};

void BM_RepaintScreenOfRows(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) screen.list->viewport()->repaint();
  state.counters["rows"] = screen.list->VisibleRows();
}
BENCHMARK(BM_RepaintScreenOfRows)->Unit(benchmark::kMillisecond);

void BM_PaintScreenIntoImage(benchmark::State& state) {
  Screen screen;
  QImage image(screen.list->viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    screen.list->viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_PaintScreenIntoImage)->Unit(benchmark::kMillisecond);

// Page Down moves the caret a page and scrolls the pixels; at the end of
// the list the caret goes back to the top.
void BM_ScrollAPage(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    if (screen.list->GetCaret() >= 31999) screen.Key(Qt::Key_Home, Qt::ControlModifier);
    screen.Key(Qt::Key_PageDown);
  }
}
BENCHMARK(BM_ScrollAPage)->Unit(benchmark::kMillisecond);

void BM_ScrollARow(benchmark::State& state) {
  Screen screen;
  for (auto _ : state) {
    if (screen.list->GetCaret() >= 31999) screen.Key(Qt::Key_Home, Qt::ControlModifier);
    screen.Key(Qt::Key_Down);
  }
}
BENCHMARK(BM_ScrollARow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
