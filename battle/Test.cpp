/*
 * Fires one shot from myTank at targetTank, or does nothing while either is unset.
 */
#include "battle/Test.h"

ENGINE_REGISTER(Test);

void Test::OnPlay() {
  if (myTank && targetTank) myTank->OnPlayHit(targetTank->gameObject(), false);
}

void Test::Reflect(engine::Fields<Test>& f) {
  f.Ref("myTank", &Test::myTank)
      .Ref("targetTank", &Test::targetTank)
      .Handler("OnPlay", &Test::OnPlay);
}
