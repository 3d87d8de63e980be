#pragma once
// The update prompt. At every start the game reads this edition's version text from the bucket;
// when it holds a link ("http" anywhere, exactly so), this window offers it. The update button
// copies the text and opens it; the close button lets the player go on with this build.
#include <string>
#include <string_view>

#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class VersionVerify : public WindowSingleton<VersionVerify> {
 public:
  static constexpr WindowTemplate Template{"Common/VersionVerify", LayerType::UILayer};

  std::string httpPath;
  // Shows the link the update button opens.
  engine::Handle<engine::Text> linkTxt;

  // Fetches the version text and shows the window when it asks for an update.
  static void CheckVersion();
  // Whether a version text asks for an update: it contains "http", case-sensitive.
  static bool IsUpdateText(std::string_view text);

  using UIBase::ShowUI;
  void ShowUI(const std::string& httpPath);
  void OpenURL();
  void OnBtnClose();

  void Start() override;

  static void Reflect(engine::Fields<VersionVerify>& f);
};
