#pragma once
// A temporary Assets folder for the table tests: the tables load from it, the tool reads and
// writes in it. The asset root, the display language, the log listener and the table caches are
// put back afterwards, so other tests see the committed tables again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/LocalizeType.h"
#include "engine/assets/Resources.h"
#include "engine/platform/Log.h"
#include "tables/InvestTableDataBase.h"
#include "tables/LevelTableDataBase.h"
#include "tables/MedalTableDataBase.h"
#include "tables/TankTableDataBase.h"

class TableTestFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tables-") + info->test_suite_name() + "-" + info->name() + "-" +
                       std::to_string(::getpid());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    savedRoot = engine::Resources::AssetsRoot();
    savedLanguage = LocalizeType::languageType;
    ClearTableCaches();
    engine::Log::SetQuiet(true);
    engine::Log::SetListener(
        [this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
  }

  void TearDown() override {
    engine::Log::SetListener(nullptr);
    engine::Log::SetQuiet(false);
    engine::Resources::SetAssetsRoot(savedRoot);
    LocalizeType::languageType = savedLanguage;
    ClearTableCaches();
    std::filesystem::remove_all(root);
  }

  static void ClearTableCaches() {
    TankTableDataBase::ClearCache();
    LevelTableDataBase::ClearCache();
    MedalTableDataBase::ClearCache();
    InvestTableDataBase::ClearCache();
  }

  // The tables load from the temporary folder from now on.
  void UseTemporaryAssets() { engine::Resources::SetAssetsRoot(root); }

  // Writes a table asset into Resources/DataAssets/<folder>/.
  template <class Manager>
  void WriteAsset(const std::string& folder, const Manager& asset) {
    WriteFile(root / "Resources" / "DataAssets" / folder / (asset.scriptName + ".asset"),
              asset.ToText());
  }

  static void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

  static std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  bool Logged(const std::string& part) const {
    for (const std::string& line : logLines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  std::filesystem::path root;
  std::vector<std::string> logLines;

 private:
  std::filesystem::path savedRoot;
  LanguageType savedLanguage = LanguageType::Simplified;
};
