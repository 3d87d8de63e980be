#pragma once
// The top tank's template has more turrets and tracks than the others; it fights as any tank.
#include "battle/Tank.h"

class BossTank : public Tank {
 public:
  engine::Handle<engine::Transform> towerTra2;
  engine::Handle<engine::Transform> towerTra3;
  engine::Handle<engine::Transform> trackTra3;
  engine::Handle<engine::Transform> trackTra4;

  static void Reflect(engine::Fields<BossTank>& f);
};
