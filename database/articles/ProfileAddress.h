#pragma once
// The mailbox of the profile's From text, as the address parser reads it.
#include <string>

// The local part, domain and phrase of the last mailbox that the address
// list parser reports for the text; false (all three empty) when it
// reports none.
bool LastMailboxOf(const std::string& text, std::string& local, std::string& domain,
                   std::string& phrase);
