#pragma once
// The announcement banner: a strip near the top of the window layer in which one line of text
// scrolls from right to left, over and over, until its seconds are up.
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"
#include "frame/WindowSingleton.h"

class AnnouncementUI : public WindowSingleton<AnnouncementUI> {
 public:
  static constexpr WindowTemplate Template{"Common/Announcement", LayerType::UILayer, {0, 538, 0}};

  enum class NotifyType : int { None = 0, TianXuan = 1 };

  // How far the row moves each frame, in world units (canvas pixels here): per frame, so it
  // follows the frame rate. One pixel a frame scrolls about 60 pixels a second, easy to read.
  static constexpr float ScrollStep = 1.0f;

  // How many seconds the banner stays, counted from its first show.
  float waitTi = 0;
  float ti = 0;
  std::string content;
  // Where the scrolling row starts; taken from the template on the first frame or first show.
  engine::Vector3 gridStart{0, 0, 0};
  engine::Handle<engine::Text> contentTxt;
  // The left edge of the visible strip, and the end of the text inside the row.
  engine::Handle<engine::GameObject> starPoint;
  engine::Handle<engine::GameObject> endPoint;
  engine::Handle<engine::GameObject> gridTra;
  NotifyType curType = NotifyType::None;

  static void Show(std::string_view content, NotifyType type, float waitTime);
  // Destroys the banner, if there is one, at the end of the frame.
  static void DestoryUI();

  using UIBase::ShowUI;
  // A new text scrolls from the start; the end time stays that of the first show.
  void ShowUI(std::string_view content, NotifyType type, float waitTime);
  // Shows the banner and starts its time, unless it is showing already.
  void StartShow();
  void Close() override;

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(engine::Fields<AnnouncementUI>& f);

 private:
  void TakeGridStart();
  void ResetRow();
};
