#pragma once
// The settings window: one switch for all of the game's sound, stored at every press so the next
// start applies it; the language of the game, which builds the main screen again in the chosen
// one; and the application's version.
#include <vector>

#include "base/LanguageType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class SettingUI : public WindowSingleton<SettingUI> {
 public:
  static constexpr WindowTemplate Template{"SettingUI/SettingUI", LayerType::UILayer};

  // The face shown while sound is on, and the one shown while it is off.
  engine::Handle<engine::GameObject> soundOpenOb;
  engine::Handle<engine::GameObject> soundCloseOb;
  engine::Handle<engine::Text> versionTxt;
  // Says which language is chosen, or that the device decides.
  engine::Handle<engine::Text> languageNoteTxt;
  // The Simplified, Traditional and English buttons, in that order.
  std::vector<engine::Handle<engine::GameObject>> languageBtns;

  // Shows the faces of the stored sound setting, then the window.
  void ShowUI() override;

  // The sound-on face mutes, the sound-off face unmutes.
  void OnBtnOpenSound();
  void OnBtnCloseSound();
  // The M key: the same switch, whether the window is open (its faces follow) or not.
  static void ToggleMute();
  void OnBtnClose();
  void OnBtnSimplified();
  void OnBtnTraditional();
  void OnBtnEnglish();
  // Stores the choice; a language other than the run's rebuilds the scene in it.
  void ChooseLanguage(LanguageType language);

  void Start() override;

  static void Reflect(engine::Fields<SettingUI>& f);

 private:
  void SetMuteStatus(bool isMute);
  // Silences or frees the game's sound and stores the choice.
  static void ApplyMute(bool isMute);
  void ShowLanguage();
};
