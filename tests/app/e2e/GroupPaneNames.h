#pragma once
// The group names the first browser of the running program's main window
// shows in its group pane, as painted; empty while there is no browser.
#include <string>
#include <vector>

std::vector<std::string> GroupPaneNames();
