/*
 * Forwards each record read and write to KeyValueStore; nothing is cached, checked or converted
 * here, so a key reaches the store exactly as spelled.
 */
#include "base/StoreWrappers.h"

#include "engine/store/KeyValueStore.h"

int StoreWrappers::GetStoreInt(std::string_view key) {
  return engine::KeyValueStore::GetInt(key);
}

std::string StoreWrappers::GetStoreStr(std::string_view key) {
  return engine::KeyValueStore::GetString(key);
}

void StoreWrappers::PutStoreInt(std::string_view key, int value) {
  engine::KeyValueStore::SetInt(key, value);
}

void StoreWrappers::PutStoreStr(std::string_view key, std::string_view value) {
  engine::KeyValueStore::SetString(key, value);
}
