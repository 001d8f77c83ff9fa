#pragma once
// The article pane's text, apart from the application's headers (the
// panes' command ids and the application's are separate families).
#include <string>

class Pane;

std::string ArticlePaneText(Pane* articlePane);
