#pragma once
// The free space of the file system that holds a path, as the compaction
// run weighs it before each database.  The program asks the system
// (statvfs, the blocks an unprivileged user may still take); tests install
// a source that answers from a script.
#include <cstdint>
#include <functional>
#include <string>

using FreeDiskSpaceSource = std::function<std::uint64_t(const std::string& path)>;

// Free bytes for the path's file system; 0 when the system cannot tell, so
// that nothing is written on a guess.
std::uint64_t GetFreeDiskSpace(const std::string& path);

// Installs the source (empty: the system's again); returns the previous one.
FreeDiskSpaceSource SetFreeDiskSpaceSource(FreeDiskSpaceSource source);
