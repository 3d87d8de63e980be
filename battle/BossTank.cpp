/*
 * Registers the boss tank and binds its four extra parts after those ReflectTank handles.
 */
#include "battle/BossTank.h"

ENGINE_REGISTER(BossTank);

void BossTank::Reflect(engine::Fields<BossTank>& f) {
  ReflectTank(f);
  f.Ref("towerTra2", &BossTank::towerTra2)
      .Ref("towerTra3", &BossTank::towerTra3)
      .Ref("trackTra3", &BossTank::trackTra3)
      .Ref("trackTra4", &BossTank::trackTra4);
}
