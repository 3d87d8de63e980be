#include "engine/render/RasterWorkers.h"

#include <utility>

namespace engine {

RasterWorkers::RasterWorkers(size_t threads) : threads_(threads) {}

RasterWorkers::~RasterWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : running_) t.join();
}

void RasterWorkers::Add(std::function<void()> job) {
  if (threads_ == 0) {
    job();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
    // A thread more while there is work waiting for one, up to the number asked for.
    if (running_.size() < threads_ && queue_.size() > running_.size() - busy_) {
      running_.emplace_back([this] { Work(); });
    }
  }
  wake_.notify_one();
}

void RasterWorkers::Work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // Stopping still finishes what was added: its results are waited for.
    if (queue_.empty()) return;
    std::function<void()> job = std::move(queue_.front());
    queue_.pop_front();
    ++busy_;
    lock.unlock();
    job();
    lock.lock();
    --busy_;
    finished_.notify_all();
  }
}

bool RasterWorkers::WaitFor(const std::function<bool()>& done,
                            std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  return finished_.wait_until(lock, deadline, done);
}

void RasterWorkers::WaitForAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return queue_.empty() && busy_ == 0; });
}

}  // namespace engine
