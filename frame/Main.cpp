#include "frame/Main.h"

#include <algorithm>

#include "base/DDD.h"
#include "base/LocalizeType.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/input/Gui.h"
#include "engine/platform/Application.h"
#include "engine/platform/Keyboard.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/RectTransformUtility.h"
#include "frame/GameData.h"
#include "frame/Hooks.h"
#include "frame/NotifyUI.h"
#include "frame/PromptUI.h"
#include "frame/SettingUI.h"
#include "localisation/GameL.h"

ENGINE_REGISTER(Main);

bool Main::PointerWorldPoint(const engine::RectTransform* rect, engine::Vector2 screenPoint,
                             engine::Vector3& world) {
  const engine::Camera* camera = instance ? instance->UICamera.get() : nullptr;
  return engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, screenPoint, camera,
                                                                          world);
}

void Main::SetMuteStatus(bool isMute) {
  for (auto& source : allAudio) {
    if (source) source->mute = isMute;
  }
}

void Main::OnBtnMute() {
  isJingYin = !isJingYin;
  SetMuteStatus(isJingYin);
}

void Main::Awake() {
  LocalizeType::languageType = GameData::GetLocalLanguage();
}

void Main::Start() {
  instance = SelfAs<Main>();
  SetMuteStatus(GameData::IsMusicMute());
  StartVersionCheck();
  // The store says why in the log; the player is told that this run's progress is not kept,
  // at the start or the moment the store stops taking writes.
  if (!engine::KeyValueStore::DamagedCopy().empty()) {
    NotifyUI::Show(GameL::Key(RecordsDamagedKey, "").value_or(""), ProgressNotSavedSeconds);
  } else if (!engine::KeyValueStore::SaveProblem().empty()) {
    TellProgressNotSaved();
  }
  engine::KeyValueStore::SetSaveProblemListener([](const std::string&) { TellProgressNotSaved(); });
}

void Main::OnDestroy() {
  engine::KeyValueStore::SetSaveProblemListener({});
}

void Main::TellProgressNotSaved() {
  NotifyUI::Show(GameL::Key(ProgressNotSavedKey, "").value_or(""), ProgressNotSavedSeconds);
}

void Main::Update() {
  CheckQuit();
  if (engine::Keyboard::GetKeyDown(engine::KeyCode::M)) SettingUI::ToggleMute();
}

void Main::OnGUI() {
  DrawTestWatermark();
}

void Main::StartVersionCheck() {
  Hooks::Run(Hooks::Kind::VersionCheck);
}

void Main::CheckQuit() {
  // Held, not pressed: the open prompt is what keeps a held key from asking again. The Android
  // back button arrives as Escape.
  if (!engine::Keyboard::GetKey(engine::KeyCode::Backspace) &&
      !engine::Keyboard::GetKey(engine::KeyCode::Escape)) {
    return;
  }
  if (PromptUI::Live()) return;
  PromptUI::Show(GameL::Text("T00002"), [] { engine::Application::Quit(); }, {});
}

void Main::DrawTestWatermark() {
  engine::GuiStyle style;
  style.borderLeft = style.borderRight = style.borderTop = style.borderBottom = 10;
  style.fontSize = 30;
  style.italic = true;
  style.textColor = {1, 1, 1, 1};
  // The GUI's screen is the canvas, so the mark stays on it whatever the window's shape.
  const engine::Vector2 screen = engine::Gui::ScreenSize();
  const float w = screen.x;
  const float h = screen.y;
  if (!GameData::IsTestVersion()) return;
  const std::string& text = GameL::Text("T00003");
  if (!watermarkMeasured) {
    watermarkSize = engine::Gui::CalcSize(text, style);
    watermarkMeasured = true;
  }
  engine::GuiRect rect{w - 160, h - 30, 200, 80};
  // The whole text stays readable: a longer translation moves in from the right edge, and the
  // line's foot is lifted off the bottom edge, as far as each needs and no further.
  constexpr float Margin = 8;
  rect.width = std::max(rect.width, watermarkSize.x + 2 * Margin);
  rect.x = std::min(rect.x, w - watermarkSize.x - Margin);
  rect.y = std::min(rect.y, h - watermarkSize.y);
  engine::Gui::Label(rect, text, style);
}

void Main::Reflect(engine::Fields<Main>& f) {
  f.Ref("UICamera", &Main::UICamera)
      .RefList("allAudio", &Main::allAudio)
      .Handler("OnBtnMute", &Main::OnBtnMute);
}
