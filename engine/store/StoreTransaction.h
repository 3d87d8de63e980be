#pragma once
// A scope whose store writes commit together, or not at all: a player action (a merge, a swap,
// a purchase, a battle's bookkeeping) opens one, so a crash in the middle of it leaves the
// records as they were before the action. Reads inside the scope see its writes. Scopes nest;
// only the outermost commits. A scope left by an exception rolls back.
#include <exception>

namespace engine {

class StoreTransaction {
 public:
  StoreTransaction();
  ~StoreTransaction();
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

  // How many scopes are open now (0 outside any).
  static int Depth();

 private:
  int uncaught = std::uncaught_exceptions();
};

}  // namespace engine
