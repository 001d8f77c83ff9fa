#pragma once
// Reading the files of other news readers (the first-run import).  They come
// from DOS and Windows: their names may differ in letter case from the names
// the program asks for, paths inside them may name DOS drives and
// directories, and their lines end in CR LF.  Only regular files are read,
// so that a name the user gave never makes the program wait on a device or
// a pipe.
#include <cstdint>
#include <cstdio>
#include <string>

// The last component of a foreign path: the text after its last '/', '\' or
// ':' (a DOS drive).
std::string ForeignBareName(const std::string& path);

// The regular file of that name in the directory (empty or ending in '/'):
// the name as given, else the first entry whose name equals it without
// regard to letter case.  Empty when there is none.
std::string FindFileNoCase(const std::string& dir, const std::string& name);

// A path named in a foreign file, on this system: a bare name is taken in
// the base directory; a path that names a regular file as it stands is
// kept; otherwise its last component is looked for in its own directory
// without regard to case, and then, since DOS drives and directories do not
// exist here, the bare name in the base directory.  Empty when none is found.
std::string ResolveForeignPath(const std::string& path, const std::string& baseDir);

// A foreign text file read line by line: any length of line, the line end
// (LF, CR LF, or CR runs before the LF) removed.
class ForeignTextFile {
 public:
  ForeignTextFile() = default;
  ~ForeignTextFile();
  ForeignTextFile(const ForeignTextFile&) = delete;
  ForeignTextFile& operator=(const ForeignTextFile&) = delete;

  // False when the path names no regular file or it cannot be opened.
  bool Open(const std::string& path);
  bool IsOpen() const { return file_ != nullptr; }
  // The size at opening.
  std::int64_t Size() const { return size_; }
  // False at the end of the file.  `bytes` gets the line's length as stored,
  // with its line end.
  bool ReadLine(std::string& line, std::int64_t* bytes = nullptr);

 private:
  std::FILE* file_ = nullptr;
  std::int64_t size_ = 0;
};
