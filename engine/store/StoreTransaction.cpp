/*
 * One counter shared by all scopes lets the outermost alone begin and end the transaction.
 */
#include "engine/store/StoreTransaction.h"

#include "engine/store/KeyValueStore.h"

namespace engine {

namespace {
int depth = 0;
}

StoreTransaction::StoreTransaction() {
  if (depth++ == 0) KeyValueStore::BeginTransaction();
}

StoreTransaction::~StoreTransaction() {
  if (--depth != 0) return;
  // Compared with the count at construction, so a scope opened during unwinding can still commit.
  if (std::uncaught_exceptions() > uncaught) {
    KeyValueStore::RollbackTransaction();
  } else {
    KeyValueStore::CommitTransaction();
  }
}

int StoreTransaction::Depth() {
  return depth;
}

}  // namespace engine
