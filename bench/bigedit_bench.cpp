// The large text control: laying out a full 60,000-byte text, typing at the
// end of one, and repainting a page.  A layout should stay well under 100 ms
// and a keystroke with its repaint well under 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <memory>
#include <string>

#include "database/text/TextBuf.h"
#include "toolkit/BigEdit.h"

namespace {

// Qt allows one application object per process, so all benchmarks share this one, made on first
// use. QApplication keeps referring to argc and argv, so these are static as well.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bigedit_bench";
  static char* argv[] = {name, nullptr};
  // Must come before the application is constructed, which is when Qt picks its platform. A value
  // already set wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// Exactly n bytes: the lines are repeated past n, cut to n - 2 and closed with a line end. n must
// be at least 2, as the subtraction is unsigned.
std::string Article(std::size_t n) {
  const std::string lines[] = {
      "> Quoted text from the previous article, as it usually comes along.\r\n",
      "A typical line of a reply, somewhat shorter than the quoted ones.\r\n",
      "\r\n",
      "Another line that carries a few more words and a tab\there.\r\n",
  };
  std::string text;
  for (std::size_t i = 0; text.size() < n; ++i) text += lines[i % 4];
  text.resize(n - 2);
  return text + "\r\n";
}

// The same length rule as Article. Without words the line holds no space to break at.
std::string OneLine(std::size_t n, bool words) {
  std::string text;
  while (text.size() < n - 2) text += words ? "word " : "wordy";
  text.resize(n - 2);
  return text + "\r\n";
}

struct Fixture {
  explicit Fixture(const std::string& body, bool readOnly) {
    // Qt needs the application before any widget is made.
    App();
    text.Clear();
    text.Append(body.data(), static_cast<std::uint32_t>(body.size()));
    edit = std::make_unique<BigEdit>(nullptr, readOnly, true, BigEdit::Appearance{});
    // Size, show and pending events come before SetText, so the text meets a window that already
    // has its size.
    edit->resize(700, 500);
    edit->show();
    QApplication::processEvents();
    edit->EnsureLayout();
    edit->SetText(&text);
  }
  // Declared before edit and so destroyed after it; the control is given a pointer to this text.
  TextBuf text;
  std::unique_ptr<BigEdit> edit;
};

void Layout(benchmark::State& state, const std::string& body) {
  Fixture f(body, true);
  for (auto _ : state) {
    f.edit->SetText(&f.text);
    benchmark::DoNotOptimize(f.edit->LineCount());
  }
  state.counters["lines"] = f.edit->LineCount();
}

void BM_LayoutArticle(benchmark::State& state) { Layout(state, Article(60000)); }
BENCHMARK(BM_LayoutArticle)->Unit(benchmark::kMillisecond);

void BM_LayoutOneLineOfWords(benchmark::State& state) { Layout(state, OneLine(60000, true)); }
BENCHMARK(BM_LayoutOneLineOfWords)->Unit(benchmark::kMillisecond);

void BM_LayoutOneWordLine(benchmark::State& state) { Layout(state, OneLine(60000, false)); }
BENCHMARK(BM_LayoutOneWordLine)->Unit(benchmark::kMillisecond);

void Send(QWidget* widget, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  // sendEvent returns only after the widget has handled the key, so the event can live on the
  // stack and the work falls inside the timing.
  QApplication::sendEvent(widget, &press);
}

// One character typed at the end of a 60,000-byte message and the repaint
// it causes; the character is taken back outside the timing.
void BM_TypeAtEnd(benchmark::State& state) {
  Fixture f(Article(60000), false);
  Send(f.edit.get(), Qt::Key_End, {});
  // An empty selection just before the closing line end.
  f.edit->SelectRange(f.text.Length() - 2, f.text.Length() - 2);
  for (auto _ : state) {
    Send(f.edit.get(), Qt::Key_X, QStringLiteral("x"));
    // repaint() paints at once, where update() would only queue it.
    f.edit->viewport()->repaint();
    state.PauseTiming();
    Send(f.edit.get(), Qt::Key_Backspace, {});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeAtEnd)->Unit(benchmark::kMicrosecond);

void BM_RepaintPage(benchmark::State& state) {
  Fixture f(Article(60000), true);
  f.edit->ScrollTo(400);
  for (auto _ : state) f.edit->viewport()->repaint();
}
BENCHMARK(BM_RepaintPage)->Unit(benchmark::kMicrosecond);

}  // namespace
