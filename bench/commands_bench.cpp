// What the command machinery costs on every idle step and every key: the
// tool bar's 23 buttons asking a chain of five levels, and a key looked up
// from the innermost of five levels.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QToolBar>
#include <cstdlib>
#include <memory>
#include <vector>

#include "toolkit/AcceleratorFilter.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandAction.h"
#include "toolkit/CommandChain.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "commands_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    return new QApplication(argc, argv);
  }();
  return *app;
}

class Level : public QWidget, public CommandTarget, public AcceleratorTarget {
 public:
  explicit Level(QWidget* parent) : QWidget(parent) {}
};

constexpr int kButtons[] = {4156, 4132, 4356, 4394, 4125, 4126, 4328, 4127, 4314, 4300, 4122, 4422,
                            4311, 4263, 24351, 24353, 4124, 4341, 4343, 4342, 4426, 4332, 4396};

// Five levels; each answers a few of the commands, the outermost with enablers.
struct Chain {
  Chain() {
    App();
    QWidget* parent = nullptr;
    for (int i = 0; i < 5; ++i) {
      auto* level = new Level(parent);
      if (!parent) top.reset(level);
      levels.push_back(level);
      parent = level;
    }
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
      Level* level = levels[i % levels.size()];
      level->Commands().On(kButtons[i], [](int) {}, [](CommandEnabler& ce) { ce.Enable(); });
      levels[0]->Accelerators().Add(Qt::Key_F1 + static_cast<int>(i), Qt::NoModifier, kButtons[i]);
    }
    bar = new QToolBar(levels.back());
    for (int id : kButtons) bar->addAction(new CommandAction(id, "x", "Hint\nTip", bar));
  }
  std::unique_ptr<QWidget> top;
  std::vector<Level*> levels;
  QToolBar* bar = nullptr;
};

void BM_ToolBarRefresh(benchmark::State& state) {
  Chain chain;
  for (auto _ : state) RefreshCommandActions(chain.bar);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(kButtons)));
}
BENCHMARK(BM_ToolBarRefresh);

void BM_TranslateKeyFromInnermostLevel(benchmark::State& state) {
  Chain chain;
  QKeyEvent key(QEvent::KeyPress, Qt::Key_F1 + 22, Qt::NoModifier);
  for (auto _ : state) benchmark::DoNotOptimize(TranslateAccelerator(chain.levels.back(), key));
}
BENCHMARK(BM_TranslateKeyFromInnermostLevel);

}  // namespace
