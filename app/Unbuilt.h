#pragma once
// Commands whose windows come later (composition, preferences, group
// properties, fonts, page setup, printing) reach them through this hook.
// Until a real one is installed the hook says plainly that the feature is
// not built yet: nothing pretends to work.
#include <functional>
#include <string>

using UnbuiltHook = std::function<void(const std::string& feature)>;

// An empty hook restores the default message box.
void SetUnbuiltHook(UnbuiltHook hook);
// The feature's name as the user knows it ("Preferences", "Printing").
void OpenUnbuilt(const std::string& feature);
