#pragma once
// The main screen with the online services on a bucket folder of the test's own: a copy of the
// shipped sample bucket that a test may change before the start, and the advert window and the
// update prompt found by their template names.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/assets/Resources.h"
#include "engine/platform/Journal.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/AdbManager.h"
#include "online/AdbUI.h"
#include "online/OssManager.h"
#include "online/VersionVerify.h"
#include "tests/economy/MainScreenFixture.h"

namespace tankmerge::test {

class OnlineFixture : public MainScreenFixture {
 protected:
  void SetUp() override {
    MainScreenFixture::SetUp();
    bucket = DataFolder() / "bucket";
    std::filesystem::copy(engine::Resources::AssetsRoot() / "Bucket", bucket,
                          std::filesystem::copy_options::recursive);
    OssConfig config = OssConfig::Embedded();
    config.localFolder = bucket;
    OssManager::Configure(config);
  }
  void TearDown() override {
    OssManager::Configure(OssConfig::Embedded());
    MainScreenFixture::TearDown();
  }

  void PutObject(std::string_view key, std::string_view content) const {
    std::filesystem::create_directories((bucket / key).parent_path());
    std::ofstream(bucket / key, std::ios::binary | std::ios::trunc) << content;
  }
  void RemoveObject(std::string_view key) const { std::filesystem::remove(bucket / key); }

  static AdbUI* Advert() { return AdbUI::Live(); }
  static std::string Countdown() {
    engine::GameObject* o = Find("//AdbUI/TopRow/CdBadge/CdTimeTxt");
    return o && o->activeInHierarchy() ? o->GetComponent<engine::Text>()->text : "";
  }
  static bool CloseShown() {
    engine::GameObject* o = Find("//AdbUI/TopRow/BtnBack");
    return o && o->activeInHierarchy();
  }
  // The log lines since the run began that contain a text.
  static int LogLines(std::string_view part) {
    int n = 0;
    for (const auto& e : engine::Journal::Entries()) {
      if (e.value("kind", "") == "log" && e.value("text", "").find(part) != std::string::npos) {
        ++n;
      }
    }
    return n;
  }
  static std::vector<std::string> Opened(std::string_view kind) {
    std::vector<std::string> out;
    for (const auto& e : engine::Journal::Entries()) {
      if (e.value("kind", "") == kind) out.push_back(e.value(kind == "url" ? "url" : "text", ""));
    }
    return out;
  }

  std::filesystem::path bucket;
};

}  // namespace tankmerge::test
