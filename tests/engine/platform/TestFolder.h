#pragma once
// A fresh folder under the system temp folder for one test, removed with everything in it after.
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace engine::test {

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tankmerge-test-XXXXXX");
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TestFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& Path() const { return path; }

 private:
  std::filesystem::path path;
};

}  // namespace engine::test
