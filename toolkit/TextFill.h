#pragma once
// Filling the one placeholder of a dialog text without using it as a printf
// format: a text that holds '%' can never read arguments that are not there.
#include <string>

// The product's full name, which captions and control texts take for "%s".
inline constexpr char kProductFullName[] = "Marivel";

// Every "%<conversion>" becomes `value` and every "%%" one '%'; any other
// '%' stays as it stands.
std::string FillPlaceholder(const std::string& text, char conversion, const std::string& value);

// "%s" filled with the product's full name.
std::string FillProductName(const std::string& text);
