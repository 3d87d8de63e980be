/*
 * Runs the settings window: sound, language, and moving or restarting the player's progress. Sound
 * changes go through ApplyMute, which reaches the audio sources and the stored setting together,
 * with or without a window. A new language is stored and then the scene is rebuilt to show it.
 * Loading a code and starting over both ask through PromptUI first and meet in ReplaceProgress,
 * which keeps a copy of the current records before it requests a rebuild that swaps them.
 */
#include "frame/SettingUI.h"

#include <filesystem>
#include <iterator>
#include <string>

#include "base/LocalizeType.h"
#include "base/RecordKey.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "frame/GameData.h"
#include "frame/Main.h"
#include "frame/NotifyUI.h"
#include "frame/PromptUI.h"
#include "localisation/GameL.h"
#include "widgets/CommonFunc.h"

ENGINE_REGISTER(SettingUI);

namespace {
constexpr float SavesNoticeSeconds = 3;

// The notice of a refused code, by what is wrong with it.
const char* RefusalKey(SaveCode::Fault fault) {
  // Foreign, CutShort and Newer have their own texts; other values, one added later included, fall
  // to the default's general one.
  switch (fault) {
    case SaveCode::Fault::Foreign:
      return "T00040";
    case SaveCode::Fault::CutShort:
      return "T00041";
    case SaveCode::Fault::Newer:
      return "T00042";
    default:
      return "T00043";
  }
}

void Notice(const char* key) {
  NotifyUI::Show(GameL::Text(key), SavesNoticeSeconds);
}
}  // namespace

void SettingUI::ShowUI() {
  // Applies the stored setting to the sources as well as the buttons, so opening this window
  // overrides a mute that Main::OnBtnMute made for the run only.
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
  // Stored before the rebuild is requested, because Main::Awake reads the language from GameData
  // when the scene starts again. Picking the language already in use needs no rebuild, but the
  // buttons and the note are redrawn, since they also depend on whether a language has been
  // chosen.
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
  // Buttons match languages by position: index 0 stands for the enum value 1, so the third button,
  // i = 2, lights up for the value 3. The shorter of the two lists ends the loop.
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

void SettingUI::ShowSavesTexts() {
  // Matched to savesTexts by position; the first two entries show the same text.
  static constexpr const char* Keys[] = {"T00032", "T00032", "T00033",
                                         "T00034", "T00035", "T00036"};
  for (std::size_t i = 0; i < savesTexts.size() && i < std::size(Keys); ++i) {
    if (engine::Text* text = savesTexts[i].get()) text->text = GameL::Text(Keys[i]);
  }
}

void SettingUI::OnBtnSaves() {
  if (savesPanel) savesPanel->SetActive(true);
}

void SettingUI::OnBtnSavesBack() {
  if (savesPanel) savesPanel->SetActive(false);
}

void SettingUI::OnBtnCopyCode() {
  engine::Application::SetClipboardText(SaveCode::OfStore());
  Notice("T00037");
}

void SettingUI::OnBtnLoadCode() {
  const std::string code = engine::Application::GetClipboardText();
  // An empty or blank clipboard gets its own notice and never reaches the reader.
  if (code.find_first_not_of(" \t\r\n") == std::string::npos) {
    Notice("T00039");
    return;
  }
  SaveCode::Records records;
  std::string error;
  SaveCode::Fault fault = SaveCode::Fault::None;
  // Reading only fills the local records, so a refused code leaves the store as it was. The error
  // text goes to the log, while the fault picks the player's notice.
  if (!SaveCode::Read(code, records, error, &fault)) {
    engine::Log::Warning("the clipboard's save code is refused: " + error);
    Notice(RefusalKey(fault));
    return;
  }
  // Taken before the call below, whose lambda moves the records away. Arguments are evaluated in
  // no fixed order, so reading the records there could find them already emptied.
  const SaveCode::Summary summary = SaveCode::Summarize(records);
  PromptUI::Show(
      CommonFunc::FillFormat(GameL::Text("T00038"),
                             {std::to_string(summary.gold), std::to_string(summary.highestTank),
                              std::to_string(summary.levelsWon)}),
      [records = std::move(records)] { ReplaceProgress("records-before-load", records); }, {});
}

void SettingUI::OnBtnStartOver() {
  PromptUI::Show(
      GameL::Text("T00045"),
      [] {
        // A new game, but the player's own sound and language stay as they chose them.
        SaveCode::Records settings;
        // Gathered when the player confirms, not when the prompt opens, so a mute toggled with the
        // M key in between is kept. A setting that was never stored is simply not carried over.
        for (engine::KeyValueStore::Entry& entry : engine::KeyValueStore::All()) {
          if (entry.key == RecordKey::MusicMute || entry.key == RecordKey::LocalLanguage) {
            settings.push_back(std::move(entry));
          }
        }
        ReplaceProgress("records-before-start-over", std::move(settings));
      },
      {});
}

void SettingUI::ReplaceProgress(std::string_view keptName, SaveCode::Records records) {
  // The checks come before any change: if the store cannot be written or the copy cannot be kept,
  // the player is told and the current progress stays as it is.
  const std::string problem = engine::KeyValueStore::SaveProblem();
  if (!problem.empty()) {
    engine::Log::Warning("the progress is not replaced: " + problem);
    Notice("T00044");
    return;
  }
  std::filesystem::path kept;
  std::string error;
  if (!SaveCode::KeepStore(keptName, kept, error)) {
    engine::Log::Warning("the progress is not replaced: " + error);
    Notice("T00044");
    return;
  }
  engine::Log::Info("the progress before is kept in " + kept.string());
  // The records change once the old scene has stored its last coins, so none of them is what
  // the new scene reads.
  engine::Application::RequestSceneRebuild(
      [records = std::move(records)] { SaveCode::ReplaceStore(records); });
}

void SettingUI::OnBtnOpenSound() {
  // True means muted: soundOpenOb goes off and soundCloseOb comes on.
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
  // Filled once per window; a change of language rebuilds the scene, so these texts need no
  // refresh.
  ShowSavesTexts();
  if (savesPanel) savesPanel->SetActive(false);
}

void SettingUI::SetMuteStatus(bool isMute) {
  if (soundOpenOb) soundOpenOb->SetActive(!isMute);
  if (soundCloseOb) soundCloseOb->SetActive(isMute);
  ApplyMute(isMute);
}

void SettingUI::ApplyMute(bool isMute) {
  // Without a running Main there are no sources to reach, but the setting is still stored for
  // Main::Start to apply.
  if (Main* main = Main::instance.get()) main->SetMuteStatus(isMute);
  GameData::SetMusicMute(isMute);
}

void SettingUI::ToggleMute() {
  // Flips the stored setting, not Main's own mute flag. A live window is changed through its own
  // method so its sound buttons follow; otherwise only the sources and the store change.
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
      .Ref("savesPanel", &SettingUI::savesPanel)
      .RefList("savesTexts", &SettingUI::savesTexts)
      .Handler("OnBtnOpenSound", &SettingUI::OnBtnOpenSound)
      .Handler("OnBtnCloseSound", &SettingUI::OnBtnCloseSound)
      .Handler("OnBtnClose", &SettingUI::OnBtnClose)
      .Handler("OnBtnSimplified", &SettingUI::OnBtnSimplified)
      .Handler("OnBtnTraditional", &SettingUI::OnBtnTraditional)
      .Handler("OnBtnEnglish", &SettingUI::OnBtnEnglish)
      .Handler("OnBtnSaves", &SettingUI::OnBtnSaves)
      .Handler("OnBtnSavesBack", &SettingUI::OnBtnSavesBack)
      .Handler("OnBtnCopyCode", &SettingUI::OnBtnCopyCode)
      .Handler("OnBtnLoadCode", &SettingUI::OnBtnLoadCode)
      .Handler("OnBtnStartOver", &SettingUI::OnBtnStartOver);
}
