#pragma once
// The program's start and end, in order: one copy per user, the settings,
// the write test, the document manager and the application object, the
// main window, the event loop, then the application before the documents.
#include <QString>
#include <memory>
#include <string>
#include <vector>

class DocMgr;
class NewsReaderApp;
class SingleInstance;

// What the entry keeps for the run.
class ProgramRun {
 public:
  ProgramRun();
  ~ProgramRun();  // the application first, then the document manager

  NewsReaderApp& App() const { return *app_; }
  DocMgr& Docs() const { return *docMgr_; }
  SingleInstance& Instance() const { return *instance_; }

 private:
  friend std::unique_ptr<ProgramRun> StartProgram(const std::vector<std::string>&, const QString&, int&);
  std::unique_ptr<SingleInstance> instance_;
  std::unique_ptr<DocMgr> docMgr_;
  std::unique_ptr<NewsReaderApp> app_;
};

// Everything up to the event loop.  Null when the program must end at once,
// with the exit code: 1 for a second copy (the first was brought to the
// front) and after a failed start (its message shown).  args are the
// command-line arguments after the program's name.
std::unique_ptr<ProgramRun> StartProgram(const std::vector<std::string>& args, const QString& instanceName,
                                         int& exitCode);

// The whole run under the application object that main made.
int RunProgram(int argc, char** argv);
