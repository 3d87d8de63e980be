// The scripted driver's tokenizer on any line: words, or an error for the line, nothing else.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  std::string error;
  ScriptRunner::Tokenize(text, words, error);
  return 0;
}
