// Program entry: the Qt side of the platform hooks around the run.
#include "app/ProgramEntry.h"
#include "app/QtHooks.h"
#include "toolkit/GuardedApplication.h"

int main(int argc, char** argv) {
  // QApplication takes its own options out of argv first.
  GuardedApplication app(argc, argv);
  QtHooks hooks;
  return RunProgram(argc, argv);
}
