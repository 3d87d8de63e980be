/*
 * Keeps recent frame times in one ring shared by the whole process. Begin sizes it, Record
 * overwrites the oldest entry once it is full, and Save writes what Kept puts back in order. Stop
 * leaves the contents, so they can still be saved afterwards.
 */
#include "engine/runtime/FrameTimes.h"

#include <cstdio>
#include <fstream>

namespace engine {

namespace {
struct Ring {
  std::vector<double> times;
  size_t next = 0;
  bool wrapped = false;
};
Ring& TheRing() {
  static Ring ring;
  return ring;
}
}  // namespace

void FrameTimes::Begin(size_t capacity) {
  Ring& ring = TheRing();
  ring.times.assign(capacity > 0 ? capacity : 1, 0.0);
  ring.next = 0;
  ring.wrapped = false;
  recording_ = true;
}

void FrameTimes::Stop() {
  recording_ = false;
}

void FrameTimes::Record(double micros) {
  Ring& ring = TheRing();
  // Before the first Begin the ring has no slots, so the time is dropped.
  if (ring.times.empty()) return;
  ring.times[ring.next] = micros;
  if (++ring.next == ring.times.size()) {
    ring.next = 0;
    ring.wrapped = true;
  }
}

std::vector<double> FrameTimes::Kept() {
  const Ring& ring = TheRing();
  std::vector<double> out;
  // Once wrapped, next points at the oldest entry: capacity 4 after times 1 to 6 holds 5, 6, 3, 4
  // with next 2, giving 3, 4, 5, 6.
  if (ring.wrapped) out.assign(ring.times.begin() + static_cast<long>(ring.next), ring.times.end());
  out.insert(out.end(), ring.times.begin(), ring.times.begin() + static_cast<long>(ring.next));
  return out;
}

bool FrameTimes::Save(const std::filesystem::path& file, std::string& error) {
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    error = "cannot write the frame times to '" + file.string() + "'";
    return false;
  }
  char line[32];
  for (double t : Kept()) {
    std::snprintf(line, sizeof line, "%.2f\n", t);
    out << line;
  }
  out.close();
  // Closing flushes buffered output, so a late write failure shows only here.
  if (!out) {
    error = "cannot write the frame times to '" + file.string() + "'";
    return false;
  }
  return true;
}

}  // namespace engine
