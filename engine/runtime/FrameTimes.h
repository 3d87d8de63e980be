#pragma once
// The logic time of every frame, kept when a run asks for it (the frame-cost benchmark does): a
// ring of the last frames' times in microseconds, made once when recording begins and filled
// without allocating, written out one a line at the end of the run.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class FrameTimes {
 public:
  // Starts recording, keeping the last `capacity` frames (at least one); drops what was kept.
  static void Begin(size_t capacity = size_t{1} << 16);
  static void Stop();
  static bool Recording() { return recording_; }
  static void Record(double micros);
  // The kept times, oldest first.
  static std::vector<double> Kept();
  // Writes the kept times to a file, one a line; false with a reason when it cannot.
  static bool Save(const std::filesystem::path& file, std::string& error);

  // Times one frame when recording, from construction to destruction.
  class Scope {
   public:
    Scope() {
      if (recording_) start_ = std::chrono::steady_clock::now();
    }
    ~Scope() {
      if (recording_) {
        Record(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_)
                   .count());
      }
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    std::chrono::steady_clock::time_point start_{};
  };

 private:
  static inline bool recording_ = false;
};

}  // namespace engine
