/*
 * Fills the medal wall once when it wakes and then slides the description panel in and out as
 * icons are pressed and released. Entries call ShowDesc and HideDesc through the shared instance,
 * and isShowDesc keeps the panel to one medal at a time.
 */
#include "progression/MedalUI.h"

#include <string>

#include "engine/core/BehaviourRegistry.h"
#include "engine/tween/Tween.h"
#include "frame/Hooks.h"
#include "frame/SoundTool.h"
#include "localisation/GameL.h"
#include "progression/MedalData.h"
#include "progression/MedalItem.h"
#include "widgets/CommonFunc.h"

ENGINE_REGISTER(MedalUI);

namespace {
const bool registered = Hooks::Register(Hooks::Kind::OpenXunZhang, [] {
  if (auto* w = MedalUI::GetInstance()) w->ShowUI();
});
}  // namespace

void MedalUI::Awake() {
  (void)registered;
  RegisterInstance();
  int owned = 0;
  for (const auto& item : itemList) {
    if (!item) continue;
    // Has to run before isLock is read, as it is what refreshes that flag from the records.
    item->SetLockStatus();
    if (!item->isLock) ++owned;
  }
  if (countTxt) {
    countTxt->text =
        CommonFunc::FillFormat(GameL::Key("L00117", "").value_or(""),
                               {std::to_string(owned), std::to_string(itemList.size())});
  }
  // The board's gold sounds stay quiet behind the wall.
  SoundTool::isMuteMain = true;
}

void MedalUI::Update() {
  if (starBg) starBg->localEulerAngles.z += 0.1f;
}

void MedalUI::ShowDesc(int medalID) {
  // While one icon is held, a press on another is ignored until HideDesc clears the flag.
  if (isShowDesc) return;
  isShowDesc = true;
  if (descNameTxt) descNameTxt->text = MedalData::GetName(medalID);
  if (descTxt) descTxt->text = MedalData::GetDesc(medalID);
  if (descRoot) {
    // Any slide still under way is stopped first, so that two tweens do not pull the panel in
    // opposite directions.
    engine::Tween::Kill(descRoot);
    engine::Tween::LocalMoveX(descRoot, 0, 0.2f);
  }
}

void MedalUI::HideDesc() {
  isShowDesc = false;
  if (descRoot) {
    engine::Tween::Kill(descRoot);
    engine::Tween::MoveX(descRoot, HiddenDescX, 0.2f);
  }
}

void MedalUI::OnBtnBack() {
  Close();
  // Entries check this instance, so a release arriving after the wall closes does nothing.
  instance = {};
  SoundTool::isMuteMain = false;
}

void MedalUI::Reflect(engine::Fields<MedalUI>& f) {
  f.RefList("itemList", &MedalUI::itemList)
      .Ref("descRoot", &MedalUI::descRoot)
      .Ref("descNameTxt", &MedalUI::descNameTxt)
      .Ref("starBg", &MedalUI::starBg)
      .Ref("descTxt", &MedalUI::descTxt)
      .Ref("countTxt", &MedalUI::countTxt)
      .Handler("OnBtnBack", &MedalUI::OnBtnBack);
}
