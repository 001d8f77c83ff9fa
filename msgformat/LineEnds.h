#pragma once
// Line ends of outside text files.  The message scanner reads CR LF line ends
// only and drops a lone LF, so text from files that the user writes
// (signature files, inserted files) passes through here first.
#include <string>
#include <string_view>

// The text with every LF that does not follow a CR turned into CR LF; CR LF
// pairs and lone CRs stay as they are.
std::string ToCrLfLineEnds(std::string_view text);
