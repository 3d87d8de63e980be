#include "online/VersionVerify.h"

#include <functional>

#include "engine/core/BehaviourRegistry.h"
#include "engine/platform/Application.h"
#include "frame/Hooks.h"
#include "frame/NotifyUI.h"
#include "localisation/GameL.h"
#include "online/OssManager.h"

ENGINE_REGISTER(VersionVerify);

namespace {
// The bootstrap starts the check through the frame's hook; the frame knows nothing of online.
const bool registered =
    Hooks::Register(Hooks::Kind::VersionCheck, [] { VersionVerify::CheckVersion(); });
}  // namespace

bool VersionVerify::IsUpdateText(std::string_view text) {
  return text.find("http") != std::string_view::npos;
}

void VersionVerify::CheckVersion() {
  // One callback for every check of the run.
  static const OssManager::LoadTextBack onVersion = [](const std::string& text) {
    if (!IsUpdateText(text)) return;
    if (VersionVerify* window = GetInstance()) window->ShowUI(text);
  };
  OssManager::GetVersionInfo(onVersion);
}

void VersionVerify::ShowUI(const std::string& link) {
  httpPath = link;
  if (linkTxt) linkTxt->text = link;
  UIBase::ShowUI();
}

void VersionVerify::OpenURL() {
  engine::Application::SetClipboardText(httpPath);
  engine::Application::OpenURL(httpPath);
  // The browser may take a while, or not come at all: the player sees that the link is theirs.
  NotifyUI::Show(GameL::Key("L00185", "").value_or(""), 1);
}

void VersionVerify::OnBtnClose() {
  CloseInstance();
}

void VersionVerify::Start() {
  RegisterInstance();
}

void VersionVerify::Reflect(engine::Fields<VersionVerify>& f) {
  f.Ref("linkTxt", &VersionVerify::linkTxt)
      .Handler("OpenURL", &VersionVerify::OpenURL)
      .Handler("OnBtnClose", &VersionVerify::OnBtnClose);
}
