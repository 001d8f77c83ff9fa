/*
 * Gives tests a scratch directory, plain file access and three ways to make a piece of code fail
 * partway. Two of these run the body in a forked child, so what it changes in memory is lost to
 * the parent and only a text or an exit status comes back. The full-disk run stays in the calling
 * process and relies on a fault plan that is active for one scope.
 */
#include "support/TempDir.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "foundation/XError.h"
#include "platform/IoFaults.h"

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so the pattern has to be a mutable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "vorel-db-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, the same as an empty file.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

long FileLength(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

std::string RunWithFileSizeLimit(long limit, const std::function<void()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl;
    rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(limit);
    ::setrlimit(RLIMIT_FSIZE, &rl);
    std::string result = "no error";
    try {
      body();
    } catch (const XError& e) {
      result = e.Text();
    } catch (const std::exception& e) {
      result = std::string("other exception: ") + e.what();
    }
    // The limit covers regular files and not pipes, so the result still gets through. _exit then
    // skips the exit handlers and static destructors inherited from the parent.
    ssize_t ignored = ::write(fds[1], result.data(), result.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text;
  char buf[512];
  // Reading ends when the child's end of the pipe closes. Draining before waitpid keeps a long
  // text from blocking the child on a full pipe.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return text;
}

std::string RunOnFullDisk(std::size_t bytesLeft, const std::function<void()>& body) {
  durable::IoFaultPlan plan;
  plan.DiskFullAfter(bytesLeft);
  durable::IoFaultScope scope(plan);
  try {
    body();
  } catch (const XError& e) {
    return e.Text();
  } catch (const std::exception& e) {
    return std::string("other exception: ") + e.what();
  }
  return "no error";
}

bool RunAndKillAfter(long waitMicros, const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    try {
      body();
    } catch (...) {
    }
    ::_exit(0);
  }
  // For example, 1500000 microseconds become 1 second and 500000000 nanoseconds.
  const timespec pause{waitMicros / 1000000, (waitMicros % 1000000) * 1000};
  ::nanosleep(&pause, nullptr);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that finished early stays a zombie until waitpid, so the kill cannot hit a reused pid
  // and the status shows a normal exit.
  return WIFSIGNALED(status);
}
