#pragma once
// The four wrappers every player record goes through to reach the key-value store. They sit on
// the ground floor so that any game folder may read and write records; CommonFunc carries them
// under its own name (CommonFunc::GetStoreInt) for the record classes.
#include <string>
#include <string_view>

class StoreWrappers {
 public:
  // The stored integer; 0 when the key was never written.
  static int GetStoreInt(std::string_view key);
  // The stored text; empty when the key was never written.
  static std::string GetStoreStr(std::string_view key);
  static void PutStoreInt(std::string_view key, int value);
  static void PutStoreStr(std::string_view key, std::string_view value);
};
