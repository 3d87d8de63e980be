#pragma once
// A tool for trying the firing animation outside a battle: its handler makes one tank fire at
// another. Not part of the game.
#include "battle/Tank.h"

class Test : public engine::Behaviour {
 public:
  engine::Handle<Tank> myTank;
  engine::Handle<Tank> targetTank;

  void OnPlay();

  static void Reflect(engine::Fields<Test>& f);
};
