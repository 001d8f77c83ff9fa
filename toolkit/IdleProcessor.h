#pragma once
// Idle processing: work that runs whenever the event loop has nothing else to
// do, in the main loop and in every nested modal loop alike.  The steps run
// when the loop is about to block; while any step reports more work, one
// single-shot zero timer wakes the loop so that it comes round again.
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractEventDispatcher;

class IdleProcessor {
 public:
  // One idle step; true when it has more work waiting.
  using Step = std::function<bool()>;

  // Keeps a step registered for its lifetime.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();

    void Reset();

   private:
    friend class IdleProcessor;
    explicit Registration(int handle) : handle_(handle) {}
    int handle_ = 0;
  };

  static IdleProcessor& Instance();

  // Steps run in the order they were added.  Needs the application object.
  [[nodiscard]] Registration Add(Step step);

  // Runs every step once; true when any asked to run again.  The event loop
  // calls it; tests call it directly.  A step that opens a nested loop does
  // not run the steps again from inside it.
  bool RunIdleStep();

  bool IsRunning() const { return running_; }

 private:
  struct Entry {
    int handle;
    Step step;
  };

  IdleProcessor() = default;
  void Remove(int handle);
  void ConnectToLoop();
  void OnAboutToBlock();

  std::vector<Entry> steps_;
  int nextHandle_ = 1;
  bool running_ = false;
  bool wakePending_ = false;
  // The connection lives on an object of the application, so that it goes
  // with the application and a new one is connected again.
  QPointer<QObject> link_;
};
