#include "frame/SettingUI.h"

#include "engine/assets/BehaviourRegistry.h"
#include "frame/GameData.h"
#include "frame/Main.h"

ENGINE_REGISTER(SettingUI);

void SettingUI::ShowUI() {
  SetMuteStatus(GameData::IsMusicMute());
  UIBase::ShowUI();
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
  if (Main* main = Main::instance.get()) main->SetMuteStatus(isMute);
  GameData::SetMusicMute(isMute);
}

void SettingUI::Reflect(engine::Fields<SettingUI>& f) {
  f.Ref("soundOpenOb", &SettingUI::soundOpenOb)
      .Ref("soundCloseOb", &SettingUI::soundCloseOb)
      .Ref("versionTxt", &SettingUI::versionTxt)
      .Handler("OnBtnOpenSound", &SettingUI::OnBtnOpenSound)
      .Handler("OnBtnCloseSound", &SettingUI::OnBtnCloseSound)
      .Handler("OnBtnClose", &SettingUI::OnBtnClose);
}
