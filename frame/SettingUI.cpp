#include "frame/SettingUI.h"

#include <iterator>

#include "base/LocalizeType.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "frame/GameData.h"
#include "frame/Main.h"
#include "localisation/GameL.h"

ENGINE_REGISTER(SettingUI);

void SettingUI::ShowUI() {
  SetMuteStatus(GameData::IsMusicMute());
  ShowLanguage();
  UIBase::ShowUI();
}

void SettingUI::OnBtnSimplified() {
  ChooseLanguage(LanguageType::Simplified);
}

void SettingUI::OnBtnTraditional() {
  ChooseLanguage(LanguageType::Traditional);
}

void SettingUI::OnBtnEnglish() {
  ChooseLanguage(LanguageType::English);
}

void SettingUI::ChooseLanguage(LanguageType language) {
  GameData::SetLocalLanguage(language);
  if (language == LocalizeType::languageType) {
    ShowLanguage();
    return;
  }
  // Every window takes its language when it is built, so the whole scene is built again.
  engine::Application::RequestSceneRebuild();
}

void SettingUI::ShowLanguage() {
  static constexpr const char* NameKeys[] = {"T00025", "T00026", "T00027"};
  const bool chosen = GameData::IsLocalLanguageChosen();
  for (std::size_t i = 0; i < languageBtns.size() && i < std::size(NameKeys); ++i) {
    engine::GameObject* button = languageBtns[i].get();
    if (!button) continue;
    if (engine::GameObject* label = button->transform()->Find("Label")) {
      if (auto* text = label->GetComponent<engine::Text>()) text->text = GameL::Text(NameKeys[i]);
    }
    // The chosen language stands out; the others are drawn a little dimmer.
    const bool current = chosen && static_cast<int>(LocalizeType::languageType) == int(i) + 1;
    if (auto* image = button->GetComponent<engine::Image>()) {
      image->color = current ? engine::Color{0.55f, 1, 0.55f, 1} : engine::Color{1, 1, 1, 1};
    }
  }
  if (languageNoteTxt) {
    languageNoteTxt->text = GameL::Key(chosen ? "L00671" : "L00180", "").value_or("");
  }
}

void SettingUI::OnBtnOpenSound() {
  SetMuteStatus(true);
}

void SettingUI::OnBtnCloseSound() {
  SetMuteStatus(false);
}

void SettingUI::OnBtnClose() {
  CloseInstance();
}

void SettingUI::Start() {
  RegisterInstance();
  if (versionTxt) versionTxt->text = "Ver : " + GameData::GetVersionInfo();
}

void SettingUI::SetMuteStatus(bool isMute) {
  if (soundOpenOb) soundOpenOb->SetActive(!isMute);
  if (soundCloseOb) soundCloseOb->SetActive(isMute);
  ApplyMute(isMute);
}

void SettingUI::ApplyMute(bool isMute) {
  if (Main* main = Main::instance.get()) main->SetMuteStatus(isMute);
  GameData::SetMusicMute(isMute);
}

void SettingUI::ToggleMute() {
  const bool mute = !GameData::IsMusicMute();
  if (SettingUI* window = Live()) {
    window->SetMuteStatus(mute);
  } else {
    ApplyMute(mute);
  }
}

void SettingUI::Reflect(engine::Fields<SettingUI>& f) {
  f.Ref("soundOpenOb", &SettingUI::soundOpenOb)
      .Ref("soundCloseOb", &SettingUI::soundCloseOb)
      .Ref("versionTxt", &SettingUI::versionTxt)
      .Ref("languageNoteTxt", &SettingUI::languageNoteTxt)
      .RefList("languageBtns", &SettingUI::languageBtns)
      .Handler("OnBtnOpenSound", &SettingUI::OnBtnOpenSound)
      .Handler("OnBtnCloseSound", &SettingUI::OnBtnCloseSound)
      .Handler("OnBtnClose", &SettingUI::OnBtnClose)
      .Handler("OnBtnSimplified", &SettingUI::OnBtnSimplified)
      .Handler("OnBtnTraditional", &SettingUI::OnBtnTraditional)
      .Handler("OnBtnEnglish", &SettingUI::OnBtnEnglish);
}
