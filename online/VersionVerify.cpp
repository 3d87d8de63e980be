#include "online/VersionVerify.h"

#include <algorithm>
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

std::string VersionVerify::LinkIn(std::string_view text) {
  size_t begin = std::string_view::npos;
  for (std::string_view scheme : {"http://", "https://"}) {
    begin = std::min(begin, text.find(scheme));
  }
  if (begin == std::string_view::npos) return std::string(text);
  size_t end = begin;
  while (end < text.size()) {
    const auto c = static_cast<unsigned char>(text[end]);
    if (c <= ' ' || c >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>') break;
    ++end;
  }
  while (end > begin &&
         std::string_view(".,;:!?)]").find(text[end - 1]) != std::string_view::npos) {
    --end;
  }
  return std::string(text.substr(begin, end - begin));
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
  const std::string link = LinkIn(httpPath);
  engine::Application::SetClipboardText(link);
  engine::Application::OpenURL(link);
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
