#pragma once
// The whole program against the private servers, driven as its own event
// loop and idle step drive it.
#include <functional>

class NewsReaderApp;
class TestServers;

// The news and mail servers are the private ones; no login, no second
// connection attempt and no disconnect when idle, so that each exchange a
// test causes happens once and at once.
void UseTestServers(const TestServers& servers);

// Runs the event loop and the program's idle step until done() holds; false
// once ms have passed without it.
bool RunAppUntil(NewsReaderApp& app, const std::function<bool()>& done, int ms);
