/*
 * Runs the level selection as two flows that share enableMouse and isFlying. Page turns from
 * arrows, swipes and the wheel all meet in OnLeftClick and OnRightClick, which move pageIndex and
 * let ShowPage slide every page. A chosen planet goes from OnItemClick to ReadyFight, whose growth
 * tween ends by opening the battle and calling RevertLevel; StopFight breaks that off and plays
 * the way back. Awake must fill the items and place the pages before it turns to the first page.
 */
#include "battle/LevelUI.h"

#include <cmath>
#include <string>

#include "battle/BuZhengUI.h"
#include "battle/FightUI.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/input/Gui.h"
#include "engine/time/GameTime.h"
#include "engine/tween/Tween.h"
#include "frame/Hooks.h"
#include "frame/MusicManager.h"
#include "frame/SoundTool.h"

ENGINE_REGISTER(LevelUI);

namespace {
// Registered during static initialisation, so the hook can open this window without its caller
// including this class.
const bool registered = Hooks::Register(Hooks::Kind::OpenFuBen, [] {
  if (auto* w = LevelUI::GetInstance()) w->ShowUI();
});

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

void LevelUI::OpenFight(int levelID) {
  if (FightUI* fight = FightUI::GetInstance()) fight->ShowUI(levelID);
}

void LevelUI::InitItem() {
  // The callbacks hold a handle, not a bare this, and test it before use, so one that outlives the
  // window does nothing.
  engine::Handle<LevelUI> self = SelfAs<LevelUI>();
  for (const auto& item : itemList) {
    if (!item) continue;
    LevelItem::ClickEvent click;
    click = [self](int levelID) {
      if (self) self->OnItemClick(levelID);
    };
    item->InitInfo(std::move(click));
  }
}

void LevelUI::OnItemClick(int levelID) {
  // A flight or a way back is still using fightLevelItem and fightLevelVc; a second choice now
  // would overwrite the position the planet has to return to.
  if (isFlying) return;
  enableMouse = false;
  ReadyFight(levelID);
}

void LevelUI::ReadyFight(int levelID) {
  enableMouse = false;
  SetShown(btnBack, false);
  SetShown(btnBuZheng, false);
  SetShown(leftOb, false);
  SetShown(rightOb, false);
  SetShown(btnStop, true);
  for (const auto& item : itemList) {
    if (!item) continue;
    SetShown(item->starRoot, false);
    const bool chosen = item->levelID == levelID;
    if (chosen) fightLevelItem = item;
    item->gameObject()->SetActive(chosen);
  }
  LevelItem* chosen = fightLevelItem.get();
  // fightLevelItem keeps its value after a flight, so when no item matches levelID it may still
  // name an earlier planet; the ID check keeps that one from flying.
  if (!chosen || chosen->levelID != levelID) return;
  isFlying = true;
  engine::Handle<engine::Transform> planet(chosen->transform());
  // Must be read before the move tween starts, since StopFight and RevertLevel both put the planet
  // back here.
  fightLevelVc = planet->localPosition;
  engine::Tween::LocalMove(planet, {0, 0, 0}, FlyMoveSeconds);
  engine::Handle<LevelUI> self = SelfAs<LevelUI>();
  // The battle hangs on the growth, the longer tween: the move ends after 1 s, the growth after 2
  // s. OpenFight is static, so it needs no live window; only the revert does.
  engine::Tween::Scale(planet, FlyScale, FlyScaleSeconds).OnComplete([self, levelID] {
    OpenFight(levelID);
    if (self) self->RevertLevel();
  });
}

void LevelUI::StopFight() {
  LevelItem* chosen = fightLevelItem.get();
  if (!chosen) return;
  SetShown(btnStop, false);
  engine::Handle<engine::Transform> planet(chosen->transform());
  // The flight's tweens must go before the way back begins, or they would pull the same planet
  // towards the centre and its growth could still open the battle. isFlying stays set until
  // RevertLevel, so taps are ignored on the way back too.
  engine::Tween::Kill(planet);
  engine::Tween::LocalMove(planet, fightLevelVc, BackMoveSeconds);
  engine::Handle<LevelUI> self = SelfAs<LevelUI>();
  engine::Tween::Scale(planet, ItemScale, BackScaleSeconds).OnComplete([self] {
    if (!self) return;
    self->RevertLevel();
    self->enableMouse = true;
  });
}

// Serves both endings of a flight and sets position and scale outright, wherever the tweens left
// them. It leaves enableMouse alone: after OpenFight the battle lies on top and swiping must stay
// off, while StopFight switches it on itself.
void LevelUI::RevertLevel() {
  SetShown(btnBack, true);
  SetShown(btnBuZheng, true);
  SetArrowStatus();
  SetShown(btnStop, false);
  if (LevelItem* chosen = fightLevelItem.get()) {
    chosen->transform()->localPosition = fightLevelVc;
    chosen->transform()->localScale = {ItemScale, ItemScale, ItemScale};
  }
  for (const auto& item : itemList) {
    if (!item) continue;
    item->gameObject()->SetActive(true);
    SetShown(item->starRoot, true);
  }
  isFlying = false;
}

void LevelUI::SetArrowStatus() {
  SetShown(leftOb, pageIndex > 1);
  SetShown(rightOb, pageIndex != maxPage);
}

void LevelUI::OnRightClick() {
  if (pageIndex == maxPage) return;
  ++pageIndex;
  SetArrowStatus();
  ShowPage();
}

void LevelUI::OnLeftClick() {
  if (pageIndex == 1) return;
  --pageIndex;
  SetArrowStatus();
  ShowPage();
}

void LevelUI::ShowPage() {
  SoundTool::Play("page");
  for (size_t p = 0; p < pageList.size(); ++p) {
    engine::Transform* page = pageList[p].get();
    if (!page) continue;
    page->gameObject()->SetActive(true);
    // The shown page lands on 0 and the others one spacing apart. With pageIndex 2, page 1 goes to
    // -10000, page 2 to 0 and page 3 to 10000.
    const float x = static_cast<float>(static_cast<int>(p) + 1 - pageIndex) * PageSpacing;
    engine::Tween::LocalMoveX(pageList[p], x, PageTurnSeconds);
  }
}

void LevelUI::OnBtnBuZheng() {
  enableMouse = false;
  if (BuZhengUI* formation = BuZhengUI::GetInstance()) formation->ShowUI();
}

void LevelUI::OnBtnStopFight() {
  StopFight();
}

void LevelUI::OnBtnBack() {
  // Only statics are touched after the close, so nothing here depends on the window still
  // existing.
  CloseInstance();
  if (MusicManager* music = MusicManager::instance.get()) music->PlayMainBGM();
  SoundTool::isMuteMain = false;
}

void LevelUI::Awake() {
  RegisterInstance();
  SetShown(leftOb, false);
  SetShown(rightOb, false);
  InitItem();
  SetArrowStatus();
  // Pages start at 10000, 20000 and so on, the layout for pageIndex 0. The OnRightClick below then
  // makes it 1 and slides the first page in from the right.
  for (size_t k = 0; k < pageList.size(); ++k) {
    if (pageList[k]) pageList[k]->localPosition = {static_cast<float>(k + 1) * PageSpacing, 0, 0};
  }
  OnRightClick();
  SoundTool::isMuteMain = true;
}

void LevelUI::Start() {
  if (MusicManager* music = MusicManager::instance.get()) music->PlayBGM("FuBen");
}

void LevelUI::OnGUI() {
  if (!enableMouse) return;
  const engine::GuiEvent& e = engine::Gui::CurrentEvent();
  switch (e.type) {
    case engine::GuiEventType::MouseDown:
      lastPos = currentPos = e.mousePosition;
      timer = 0;
      break;
    case engine::GuiEventType::MouseDrag:
      currentPos = e.mousePosition;
      timer += engine::Time::deltaTime();
      if (timer > offsetTime) OnSwipeSample();
      break;
    case engine::GuiEventType::MouseUp:
      currentVector = slideVector::nullVector;
      break;
    case engine::GuiEventType::ScrollWheel:
      OnWheel(e.delta);
      break;
    case engine::GuiEventType::Repaint:
      break;
  }
}

// One press turns at most one page per direction in a row. Pressed at x = 300 and dragged to 285,
// it has moved -15 and shows the next page, with 285 as the new start. Going further left does
// nothing more; coming back to 297 or beyond turns back.
void LevelUI::OnSwipeSample() {
  const float moved = currentPos.x - lastPos.x;
  // Too small a move to be a swipe yet: keep gathering from the same start.
  if (std::fabs(moved) < swipeDeadZone) return;
  if (moved < 0) {
    if (currentVector == slideVector::left) return;
    OnRightClick();
    currentVector = slideVector::left;
  } else {
    if (currentVector == slideVector::right) return;
    OnLeftClick();
    currentVector = slideVector::right;
  }
  timer = 0;
  lastPos = currentPos;
}

void LevelUI::OnWheel(engine::Vector2 notches) {
  if (engine::Time::time() < wheelQuietUntil) {
    wheel = 0;  // one fling of a touchpad turns one page
    return;
  }
  // Small steps add up until they reach a whole notch: 0.4, 0.8, then 1.2 turns the page. The
  // surplus is dropped, and turns during the next 0.2 s are discarded so the slide can finish.
  wheel += notches.x - notches.y;
  if (std::fabs(wheel) < 1) return;
  if (wheel > 0) {
    OnRightClick();
  } else {
    OnLeftClick();
  }
  wheel = 0;
  wheelQuietUntil = engine::Time::time() + PageTurnSeconds;
}

void LevelUI::Reflect(engine::Fields<LevelUI>& f) {
  f.RefList("itemList", &LevelUI::itemList)
      .RefList("pageList", &LevelUI::pageList)
      .Ref("leftOb", &LevelUI::leftOb)
      .Ref("rightOb", &LevelUI::rightOb)
      .Ref("btnBack", &LevelUI::btnBack)
      .Ref("btnBuZheng", &LevelUI::btnBuZheng)
      .Ref("btnStop", &LevelUI::btnStop)
      .Int("maxPage", &LevelUI::maxPage)
      .Float("offsetTime", &LevelUI::offsetTime)
      .Float("swipeDeadZone", &LevelUI::swipeDeadZone)
      .Handler("OnLeftClick", &LevelUI::OnLeftClick)
      .Handler("OnRightClick", &LevelUI::OnRightClick)
      .Handler("OnBtnBuZheng", &LevelUI::OnBtnBuZheng)
      .Handler("OnBtnStopFight", &LevelUI::OnBtnStopFight)
      .Handler("OnBtnBack", &LevelUI::OnBtnBack);
}
