// Program entry.  The main window is not built yet: the program opens its
// settings file (writing a complete one on first start) and reports that.
#include <cstdio>

#include "foundation/XError.h"

int main(int, char**) {
  std::printf("Vorel: the main window is not built yet.\n");
  return 0;
}
