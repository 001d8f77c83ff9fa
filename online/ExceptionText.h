#pragma once
// The text a socket report gives an exception that escaped a callback: the
// message of an XError, the type name of a failed cast or type query, else
// "Unknown exception".  Call only inside a catch block.
#include <string>

std::string CurrentExceptionText();
