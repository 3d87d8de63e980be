#include "online/DownloadBudget.h"

#include <algorithm>

DownloadBudget::DownloadBudget(double seconds)
    : left_(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(std::max(0.0, seconds)))) {}

long DownloadBudget::RemainingMs() const {
  return std::max<long>(
      0, static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(left_).count()));
}

DownloadBudget::Use::Use(DownloadBudget& budget)
    : budget_(budget), start_(std::chrono::steady_clock::now()) {}

DownloadBudget::Use::~Use() {
  budget_.left_ -= std::chrono::steady_clock::now() - start_;
}
