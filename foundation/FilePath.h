#pragma once
// FilePath: a path text with its split into directory, name and extension.
// Paths are POSIX paths: there are no drives (Drive() is always empty and
// SetDrive changes nothing; both stay so that callers need not care), and no
// length limits beyond the system's.
#include <string>

class FilePath {
 public:
  // What a path names on disk (Kind()).
  enum : int { kNothing = 0, kFile = 1, kDirectory = 2 };

  FilePath() = default;
  explicit FilePath(const char* text) { Set(text); }
  explicit FilePath(const std::string& text) { Set(text); }

  void Set(const char* text) { Set(std::string(text ? text : "")); }
  void Set(const std::string& text);

  const std::string& Path() const { return path_; }
  const std::string& Drive() const { return drive_; }
  // The directory part, empty or ending in '/'.
  const std::string& Dir() const { return dir_; }
  const std::string& Name() const { return name_; }
  // The extension with its dot, or empty.
  const std::string& Ext() const { return ext_; }
  std::string DriveDir() const { return drive_ + dir_; }
  std::string NameExt() const { return name_ + ext_; }

  // The setters taking a pointer read null as an empty text, except SetDir.
  void SetDrive(const char*) {}
  // A '/' is appended when missing; null: the current directory.
  void SetDir(const char* text);
  void SetDir(const std::string& text);
  // The directory from the text after AddBackslash ("./" for an empty text).
  void SetDriveDir(const char* text) { SetDriveDir(std::string(text ? text : "")); }
  void SetDriveDir(const std::string& text);
  void SetName(const char* text) { SetName(std::string(text ? text : "")); }
  void SetName(const std::string& text);
  // A dot is put before a non-empty extension that lacks one.
  void SetExt(const char* text) { SetExt(std::string(text ? text : "")); }
  void SetExt(const std::string& text);
  void SetNameExt(const char* text) { SetNameExt(std::string(text ? text : "")); }
  void SetNameExt(const std::string& text);

  // kFile for a regular file, kDirectory for a real directory; kNothing when
  // the path names nothing, something else, or the status cannot be read.
  int Kind() const;

  bool HasDrive() const { return false; }
  bool HasDir() const { return !dir_.empty(); }
  bool HasName() const { return !name_.empty(); }
  bool HasExt() const { return !ext_.empty(); }
  bool HasWildcards() const;
  bool HasDriveOrDir() const { return HasDrive() || HasDir(); }

 private:
  void SplitNameExt(const std::string& nameExt);
  void Merge();

  std::string path_;
  std::string drive_;
  std::string dir_;
  std::string name_;
  std::string ext_;
};
