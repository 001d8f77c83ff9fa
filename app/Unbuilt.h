#pragma once
// The features that this version of the program does not have yet.  Their
// commands exist and are enabled as they will be; running one says plainly
// that the feature is not built, rather than doing nothing.
#include <string>

// Shows "<feature> is not built yet." in a message box.
void ShowUnbuilt(const std::string& feature);
