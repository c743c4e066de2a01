// The helper threads that run bands of a loop beside the calling thread, started on first use and kept
// for the program's life.
#include "platform/threads/parallel_bands.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr std::chrono::microseconds kWatchBeforeSleeping{1000};

// Set while this thread runs a band.
thread_local bool t_inBand = false;

// Asked once: the C library reads it from a system file at every call.
size_t HardwareThreads() {
  static const size_t threads = std::max<size_t>(std::thread::hardware_concurrency(), 1);
  return threads;
}

class BandHelpers {
 public:
  static BandHelpers& Shared() {
    static BandHelpers helpers(std::min(HardwareThreads(), kMaxBands) - 1);
    return helpers;
  }

  ~BandHelpers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Run(size_t bands, void (*work)(void*, size_t), void* context) {
    // A loop inside a band runs where it is: the helpers are busy with the loop around it.
    if (t_inBand) return RunHere(bands, work, context);
    std::unique_lock running(run_, std::try_to_lock);
    if (!running.owns_lock() || threads_.empty()) return RunHere(bands, work, context);
    {
      std::lock_guard lock(mutex_);
      work_ = work;
      context_ = context;
      bands_ = bands;
      next_.store(0);
      done_.store(0);
      ++generation_;
      posted_.store(generation_, std::memory_order_release);
    }
    wake_.notify_all();
    TakeBands();
    std::unique_lock lock(mutex_);
    // Every band done and every helper that joined this loop out of it: only then may the loop's
    // state change. A helper that wakes later finds no work and waits for the next loop.
    finished_.wait(lock, [&] { return done_.load() == bands_ && active_ == 0; });
    work_ = nullptr;
  }

 private:
  explicit BandHelpers(size_t count) {
    threads_.reserve(count);
    for (size_t i = 0; i < count; ++i) threads_.emplace_back([this] { Serve(); });
  }

  static void RunHere(size_t bands, void (*work)(void*, size_t), void* context) {
    for (size_t band = 0; band < bands; ++band) work(context, band);
  }

  // Takes bands of the current loop until none is left.
  void TakeBands() {
    t_inBand = true;
    for (size_t band = next_.fetch_add(1); band < bands_; band = next_.fetch_add(1)) {
      work_(context_, band);
      done_.fetch_add(1);
    }
    t_inBand = false;
  }

  void Serve() {
    uint64_t seen = 0;
    for (;;) {
      // Loops tend to come in runs (a rebuild makes several): a helper looks out for the next one a
      // little while before it sleeps, so it need not be woken.
      const auto until = std::chrono::steady_clock::now() + kWatchBeforeSleeping;
      while (posted_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || (generation_ != seen && work_ != nullptr); });
        if (stopping_) return;
        seen = generation_;
        ++active_;
      }
      TakeBands();
      {
        std::lock_guard lock(mutex_);
        --active_;
      }
      finished_.notify_all();
    }
  }

  std::mutex run_;  // one loop at a time on the helpers
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
  uint64_t generation_ = 0;
  void (*work_)(void*, size_t) = nullptr;
  void* context_ = nullptr;
  size_t bands_ = 0;
  int active_ = 0;                   // helpers inside the current loop
  std::atomic<uint64_t> posted_{0};  // generation_, for helpers watching without the lock
  std::atomic<size_t> next_{0};
  std::atomic<size_t> done_{0};
};

}  // namespace

size_t BandCount(size_t count, size_t minimumBand) {
  return std::clamp<size_t>(count / std::max<size_t>(minimumBand, 1), 1, std::min(HardwareThreads(), kMaxBands));
}

void RunBands(size_t bands, void (*work)(void* context, size_t band), void* context) {
  BandHelpers::Shared().Run(bands, work, context);
}
