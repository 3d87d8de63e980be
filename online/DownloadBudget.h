#pragma once
// The time a group of blocking downloads may take together (one tap's, or the start's): each
// download gets what is left, and once it is spent the rest fail at once instead of holding the
// frame. Time counts only while a download runs, so a delayed call between two downloads of the
// same tap costs nothing.
#include <chrono>

class DownloadBudget {
 public:
  explicit DownloadBudget(double seconds);

  // Milliseconds left; 0 once spent.
  long RemainingMs() const;
  bool Spent() const { return RemainingMs() <= 0; }

  // Times one download against the budget, from construction to destruction.
  class Use {
   public:
    explicit Use(DownloadBudget& budget);
    ~Use();
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    DownloadBudget& budget_;
    std::chrono::steady_clock::time_point start_;
  };

 private:
  std::chrono::steady_clock::duration left_;
};
