#pragma once
// A few threads that make pictures beside the frame: a new window's pictures are rasterised side
// by side, and a frame waits for them only as long as it can spare; the rest come in later
// frames. Without threads (the browser's page has one) every job runs at once where it is added.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RasterWorkers {
 public:
  // The threads start with the first job.
  explicit RasterWorkers(size_t threads);
  // Finishes the jobs added before it returns.
  ~RasterWorkers();
  RasterWorkers(const RasterWorkers&) = delete;
  RasterWorkers& operator=(const RasterWorkers&) = delete;

  void Add(std::function<void()> job);
  // Waits until `done` holds (asked again after every finished job) or the deadline passes;
  // what `done` says last. `done` reads the jobs' results, which a finished job has written.
  bool WaitFor(const std::function<bool()>& done, std::chrono::steady_clock::time_point deadline);
  // Waits until every job added has finished.
  void WaitForAll();

 private:
  void Work();

  const size_t threads_;
  std::vector<std::thread> running_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<std::function<void()>> queue_;
  size_t busy_ = 0;
  bool stopping_ = false;
};

}  // namespace engine
