#pragma once
// The update prompt. At every start the game reads this edition's version text from the bucket;
// when it holds a link ("http" anywhere, exactly so), this window offers it. The update button
// copies and opens the first http(s) link in the text (words around it are the operators'
// message); the close button lets the player go on with this build.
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
  // The first "http://" or "https://" link in a text, up to a space, a quote, an angle bracket
  // or a character outside ASCII (a Chinese comma after it), without a trailing full stop or
  // comma; the whole text when it holds none.
  static std::string LinkIn(std::string_view text);

  using UIBase::ShowUI;
  void ShowUI(const std::string& httpPath);
  void OpenURL();
  void OnBtnClose();

  void Start() override;

  static void Reflect(engine::Fields<VersionVerify>& f);
};
