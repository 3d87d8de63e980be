#include "widgets/TweenColor.h"

#include "engine/tween/Tween.h"

ENGINE_REGISTER(TweenColor);

void TweenColor::Reflect(engine::Fields<TweenColor>& f) {
  f.ColorField("from", &TweenColor::from)
      .ColorField("to", &TweenColor::to)
      .Float("delay", &TweenColor::delay)
      .Float("duration", &TweenColor::duration)
      .Float("times", &TweenColor::times)
      .Bool("isImg", &TweenColor::isImg)
      .Bool("isRepeat", &TweenColor::isRepeat);
}

void TweenColor::Awake() {
  ResetTimes();
}

void TweenColor::OnEnable() {
  Run();
}

void TweenColor::OnDisable() {
  Kill();
}

void TweenColor::Kill() {
  engine::Tween::Kill(targetImg);
  engine::Tween::Kill(targetTxt);
}

// The image's and the text's tweens share their delay and duration, so they end together; the
// first of them to end closes the run, or an object with both would start two runs each time.
void TweenColor::Run() {
  targetImg = GetComponent<engine::Image>();
  targetTxt = GetComponent<engine::Text>();
  const int run = ++run_;
  for (engine::Graphic* graphic : {static_cast<engine::Graphic*>(targetImg.get()),
                                   static_cast<engine::Graphic*>(targetTxt.get())}) {
    if (!graphic) continue;
    graphic->color = from;
    engine::Tween::Color(graphic, to, duration)
        .SetDelay(delay)
        .OnComplete([self = SelfAs<TweenColor>(), run] {
          if (self && self->isActiveAndEnabled() && self->run_ == run) self->OnRunComplete();
        });
  }
}

void TweenColor::OnRunComplete() {
  ++run_;  // closed: the other graphic's tween of this run ends it no more
  if (isRepeat) return Run();
  _times -= 1;
  if (_times > 0) Run();
}
