// Renders each dialog to <dir>/<id>-<name>.png (the directory from the
// command line, else the build's).  A new dialog joins by adding an entry to
// Dialogs(): how to make it, and what to put in it so that it looks in use.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/FindDlg.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/ProgressDlg.h"

namespace {

// `make` only builds the dialog object; Render() creates its window. `name` becomes part of the
// file name and of the error messages, and a null `fill` leaves the dialog as created.
struct Entry {
  const char* name;
  std::function<std::unique_ptr<FDialog>(QWidget* main)> make;
  // Runs once the window exists; may fill controls.
  std::function<void(FDialog&)> fill;
};

// Answers each search with 0 without looking at any text, so the dialog can be drawn with no
// articles behind it.
class NoSearchFindDlg : public FindDlg {
 public:
  using FindDlg::FindDlg;

 protected:
  int Search(bool, const std::string&) override { return 0; }
};

// The progress entries share one class and differ only in resource id and caption format.
std::unique_ptr<FDialog> Progress(QWidget* main, int id, const char* format) {
  return std::make_unique<ProgressDlg>(main, id, format);
}

// The cast is unchecked, so use this only for entries made by Progress(). A null `text` leaves the
// text control as the description has it.
void ShowPercent(FDialog& dialog, int percent, const char* text) {
  auto& progress = static_cast<ProgressDlg&>(dialog);
  if (text) progress.SetDlgItemString(ProgressDlg::kTextId, text);
  progress.SetPercent(percent);
}

const std::vector<Entry>& Dialogs() {
  // Built on the first call and kept, so main() can walk it by reference and ask for its size
  // again afterwards.
  static const std::vector<Entry> entries = {
      {"find",
       [](QWidget*) { return std::make_unique<NoSearchFindDlg>("Find", "comp.os.linux", 100); },
       nullptr},
      {"progress-purge", [](QWidget* m) { return Progress(m, 20704, "Purging: %d%%"); },
       [](FDialog& d) { ShowPercent(d, 37, "Purging: comp.lang.c++.moderated"); }},
      {"progress-compact", [](QWidget* m) { return Progress(m, 20705, "Compacting: %d%%"); },
       [](FDialog& d) { ShowPercent(d, 64, "Compacting: Out Box"); }},
      {"progress-setup", [](QWidget* m) { return Progress(m, 20696, ""); },
       [](FDialog& d) { ShowPercent(d, 12, nullptr); }},
      {"progress-update", [](QWidget* m) { return Progress(m, 20697, ""); },
       [](FDialog& d) { ShowPercent(d, 90, nullptr); }},
  };
  return entries;
}

// Returns false both when the dialog cannot be created and when its picture cannot be written;
// main() counts either as one failure and goes on with the next entry.
bool Render(const Entry& entry, QWidget* main, const QString& dir) {
  std::unique_ptr<FDialog> dialog = entry.make(main);
  // Create() has to come before Window() and `fill`, which work on the real window and its
  // controls.
  if (!dialog->Create()) {
    std::fprintf(stderr, "%s: the dialog cannot be created\n", entry.name);
    return false;
  }
  QDialog* window = dialog->Window();
  window->show();
  if (entry.fill) entry.fill(*dialog);
  // Delivers the layout and paint events that showing and filling have posted, so that the grab
  // sees their result.
  QCoreApplication::processEvents();
  // The id comes from the dialog itself: id 20704 with the name "progress-purge" gives
  // 20704-progress-purge.png.
  QString path = dir + QStringLiteral("/%1-%2.png").arg(dialog->ResourceId()).arg(entry.name);
  bool saved = window->grab().save(path);
  if (!saved) std::fprintf(stderr, "%s: cannot write %s\n", entry.name, qPrintable(path));
  // Reached after a failed write too, so no dialog stays open over the next one.
  dialog->Destroy(IDCANCEL);
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  GuardedApplication app(argc, argv);
  QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  // mkpath() also succeeds when the directory is already there, so a second run writes over the
  // earlier pictures.
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "cannot make %s\n", qPrintable(dir));
    return 1;
  }
  // Parent for the dialogs that take one. It outlives them, since each dialog is gone when
  // Render() returns.
  QWidget main;
  main.resize(640, 480);
  main.show();
  int failures = 0;
  for (const Entry& entry : Dialogs())
    if (!Render(entry, &main, dir)) ++failures;
  // Each entry fails at most once, so the difference cannot drop below zero: one failure among the
  // five gives 4.
  std::printf("%zu dialogs rendered into %s\n", Dialogs().size() - failures, qPrintable(dir));
  return failures == 0 ? 0 : 1;
}
