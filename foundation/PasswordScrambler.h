#pragma once
// The stored form of a remembered password: the bytes shuffled, chained and
// offset by a fixed table, written as upper-case hex.  This keeps the
// password from being readable at a glance in the settings file; it is not
// encryption.
#include <string>

// Two hex digits per byte; "" for an empty password.
std::string ScramblePassword(const std::string& text);
// The inverse; a trailing odd character is ignored.
std::string UnscramblePassword(const std::string& stored);
