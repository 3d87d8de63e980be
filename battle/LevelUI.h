#pragma once
// The level selection (the campaign screen): the level table's levels as planet buttons on
// three pages, turned with the arrows, by swiping, or with the mouse wheel or a touchpad. Choosing
// an open level with a formation flies its planet in and opens the battle; the stop button calls
// the flight back. The window stays under the formation and battle windows, which hand the swiping
// back when they close.
#include <vector>

#include "battle/LevelItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "frame/WindowSingleton.h"

class LevelUI : public WindowSingleton<LevelUI> {
 public:
  static constexpr WindowTemplate Template{"LevelUI/LevelUI", LayerType::UILayer};
  // The direction of the page turn already made during the current press.
  enum class slideVector { nullVector = 0, left = 1, right = 2 };
  // Pages lie this far apart; the one shown is at x = 0.
  static constexpr float PageSpacing = 10000.0f;
  static constexpr float PageTurnSeconds = 0.2f;
  // The chosen planet flies to the centre in 1 s while it grows for 2 s; then the battle opens.
  static constexpr float FlyMoveSeconds = 1.0f;
  static constexpr float FlyScaleSeconds = 2.0f;
  static constexpr float FlyScale = 1.5f;
  // Called back, it returns in 0.5 s and shrinks to its normal size in 1 s.
  static constexpr float BackMoveSeconds = 0.5f;
  static constexpr float BackScaleSeconds = 1.0f;
  static constexpr float ItemScale = 0.3f;

  std::vector<engine::Handle<LevelItem>> itemList;
  // Page 1 first.
  std::vector<engine::Handle<engine::Transform>> pageList;
  engine::Handle<engine::GameObject> leftOb;
  engine::Handle<engine::GameObject> rightOb;
  engine::Handle<engine::GameObject> btnBack;
  engine::Handle<engine::GameObject> btnBuZheng;
  engine::Handle<engine::GameObject> btnStop;
  // Where the chosen planet sat before its flight.
  engine::Vector3 fightLevelVc;
  engine::Handle<LevelItem> fightLevelItem;
  // The page shown, from 1; 0 before the first.
  int pageIndex = 0;
  int maxPage = 3;
  // Swipes turn pages only while set: the formation and battle windows over this one, and a
  // planet's flight, clear it.
  bool enableMouse = true;
  // The swipe: pointer positions in GUI coordinates (x to the right), the direction already
  // turned in this press, and the frame time gathered since the last sample.
  engine::Vector2 lastPos;
  engine::Vector2 currentPos;
  slideVector currentVector = slideVector::nullVector;
  float timer = 0;
  float offsetTime = 0.01f;
  // How far (GUI pixels) the pointer must have moved sideways before a sample turns a page, so
  // the tremble of a finger tapping a planet turns nothing.
  float swipeDeadZone = 12.0f;

  // Every planet's picture, lock and stars from the store, with OnItemClick as its callback.
  void InitItem();
  void OnItemClick(int levelID);
  // The chosen planet's flight, ending in the battle.
  void ReadyFight(int levelID);
  void OnLeftClick();
  void OnRightClick();
  void OnBtnBuZheng();
  void OnBtnStopFight();
  void OnBtnBack();

  // Opens the battle window for a level.
  static void OpenFight(int levelID);

  void Awake() override;
  void Start() override;
  void OnGUI() override;

  static void Reflect(engine::Fields<LevelUI>& f);

 private:
  void StopFight();
  // The window back in its normal state after a flight.
  void RevertLevel();
  void SetArrowStatus();
  void ShowPage();
  void OnSwipeSample();
  // A wheel's turn (notches): down or right is the next page, as a swipe to the left is.
  void OnWheel(engine::Vector2 notches);

  // A planet is flying (in, or back after a stop): taps on it choose nothing new.
  bool isFlying = false;
  // The wheel's turn gathered towards one notch (a touchpad sends many small steps), and the
  // game time until which a page just turned by it takes no other turn.
  float wheel = 0;
  float wheelQuietUntil = 0;
};
