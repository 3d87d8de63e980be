#pragma once
// The gold purse: the player's total in memory, shown at the top of the main screen. It grows by
// a fixed amount every second, pays the time since the purse last started, and stores the total
// whenever it shows it. Everyone spends and earns through CostGold and AddGold, also while the
// purse's display is not there.
#include <cstdint>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
template <class T>
class Fields;
}

class TotalGold : public engine::Behaviour {
 public:
  // The purse of a new player, and the total when the program starts.
  static constexpr int StartGold = 10000;

  // The purse's display while it exists.
  static inline engine::Handle<TotalGold> instance;

  // The coin beside the number; it pulses when gold is earned.
  engine::Handle<engine::Image> goldIcon;
  engine::Handle<engine::Text> numTxt;
  // Game time of the last pulse.
  float ti = 0;

  // The total in memory. The shown and stored value trails it by one beat.
  static int totalGold() { return _totalGold; }
  // Takes gold out; callers check first that there is enough.
  static void CostGold(int num);
  static void AddGold(int num);

  // The button beside the purse: an advert that pays gold when it is closed.
  void OnBtnMoreGold();

  // The one-second beat: show the total, store it, add the beat's gold.
  void UpdateGold();
  // The coin's pulse and the gold sound, at most once a second.
  void PlayNum();

  void Awake() override;
  // Tells the player what the time away paid, or what a clock moved back took, once, over the
  // purse.
  void Start() override;
  // Stores the total the frame's beat and pays left.
  void LateUpdate() override;
  void OnDestroy() override;

  static constexpr const char* OfflineNoticeKey = "T00023";
  static constexpr const char* ClockBackNoticeKey = "T00031";
  static constexpr float OfflineNoticeSeconds = 3;
  // What this start paid for the days away (both negative when the clock moved back and gold
  // was taken); nothing once told.
  std::int64_t offlineDays = 0;
  int offlineGold = 0;

  static void Reflect(engine::Fields<TotalGold>& f);

  // The total as a new program has it. A new run inside the same process (the scripted driver's
  // restart, tests) starts from here, as a new program would.
  static void ResetToProgramStart() {
    _totalGold = StartGold;
    unsaved.reset();
  }

 private:
  // Stores a total: inside a player action's transaction at once, as part of the action; else at
  // the end of the frame, so that the beat and every pay of one frame (the twelve tanks'
  // pop-ups end together) are one commit, not one each.
  static void StoreTotal(int total);

  // Gold for the whole days since the purse last started, and the new start time.
  void PayOfflineGold();

  static inline int _totalGold = StartGold;
  static inline std::optional<int> unsaved;  // the total to store at the end of the frame
};
