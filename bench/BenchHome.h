#pragma once
// A home directory of a benchmark's own: a fresh temporary directory with its
// settings file, and a document manager that opens article lists, for the
// run; everything is removed afterwards.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "database/articles/ArticleList.h"
#include "database/articles/GroupProps.h"
#include "database/docview/DocMgr.h"
#include "foundation/ParamTable.h"

class BenchHome {
 public:
  BenchHome() {
    dir_ = (std::filesystem::temp_directory_path() / "vorel-bench-XXXXXX").string();
    if (!::mkdtemp(dir_.data())) std::abort();
    dir_ += '/';
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.c_str());
    docMgr_.Register(std::make_unique<ArticleListIndexEntry>());
    SetDocMgr(&docMgr_);
  }
  ~BenchHome() {
    SetDocMgr(nullptr);
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
    std::filesystem::remove_all(dir_);
  }
  BenchHome(const BenchHome&) = delete;
  BenchHome& operator=(const BenchHome&) = delete;

  // The directory, ending in '/'.
  const std::string& Dir() const { return dir_; }
  std::string File(const char* name) const { return dir_ + name; }

 private:
  std::string dir_;
  DocMgr docMgr_;
};
