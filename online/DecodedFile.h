#pragma once
// The files the uudecoder writes.  Their names come from the articles, so
// they are reduced to a short safe form that cannot name anything outside
// the attachment directory, and a file is only ever created new: never over
// an existing file, never through a link, never executable.
#include <string>

// The name of the "begin" line as the attachment directory gets it: at most
// eight characters, then the extension of at most a dot and three, each made
// safe (MakeFileNameSafe).  An empty name becomes "!" and a bare dot is
// dropped, so the result is never hidden, ".", ".." or empty.
struct ShortFileName {
  std::string name;
  std::string extension;  // with its dot, or empty
};
ShortFileName MakeShortFileName(const std::string& beginName);

// The name with counter i (1 to 9999): the first 8 - w characters of the name
// followed by i, w being i's number of digits.
std::string CountedFileName(const ShortFileName& name, unsigned i);

// Creates the file in the directory under the short name, or under the first
// counted name that no file has yet, write-only and with mode 0644 at most.
// Returns the descriptor (the path given out), or -1 with errno set (EEXIST
// when all 10,000 names are taken).
int CreateDecodedFile(const std::string& directory, const ShortFileName& name, std::string& path);
