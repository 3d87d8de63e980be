#include "widgets/SpriteFrameAnimation.h"

#include <string>
#include <utility>

#include "engine/time/GameTime.h"

ENGINE_REGISTER(SpriteFrameAnimation);

void SpriteFrameAnimation::Reflect(engine::Fields<SpriteFrameAnimation>& f) {
  f.Ref("ImageSource", &SpriteFrameAnimation::ImageSource)
      .Int("mCurFrame", &SpriteFrameAnimation::mCurFrame)
      .Float("mDelta", &SpriteFrameAnimation::mDelta)
      .Float("FPS", &SpriteFrameAnimation::FPS)
      // Asset paths of the pictures in order; one that is missing is reported and left out.
      .Custom(
          "SpriteFrames", &SpriteFrameAnimation::SpriteFrames,
          [](SpriteFrameAnimation& a, const nlohmann::json& v, const engine::FieldContext& ctx) {
            if (!v.is_array()) return ctx.Error("expected a list of picture asset paths");
            a.SpriteFrames.clear();
            for (size_t i = 0; i < v.size(); ++i) {
              const std::string at = "entry " + std::to_string(i) + ": ";
              if (!v[i].is_string()) {
                ctx.Error(at + "expected a picture's asset path");
                continue;
              }
              auto sprite = engine::Sprite::Load(v[i].get<std::string>());
              if (!sprite) {
                ctx.Error(at + "no picture at '" + v[i].get<std::string>() + "'");
                continue;
              }
              a.SpriteFrames.push_back(std::move(sprite));
            }
          })
      .Bool("IsPlaying", &SpriteFrameAnimation::IsPlaying)
      .Bool("Foward", &SpriteFrameAnimation::Foward)
      .Bool("AutoPlay", &SpriteFrameAnimation::AutoPlay)
      .Bool("Loop", &SpriteFrameAnimation::Loop);
}

// An object without an image of its own keeps the image the template pointed at.
void SpriteFrameAnimation::Awake() {
  if (auto* own = GetComponent<engine::Image>()) ImageSource = own;
}

void SpriteFrameAnimation::OnEnable() {
  IsPlaying = AutoPlay;
  if (AutoPlay) Foward = true;
}

void SpriteFrameAnimation::OnDisable() {
  IsPlaying = false;
}

void SpriteFrameAnimation::Play() {
  IsPlaying = true;
  Foward = true;
}

void SpriteFrameAnimation::PlayReverse() {
  IsPlaying = true;
  Foward = false;
}

void SpriteFrameAnimation::Pause() {
  IsPlaying = false;
}

void SpriteFrameAnimation::Resume() {
  IsPlaying = true;
}

void SpriteFrameAnimation::Stop() {
  ShowFrame(0);
  IsPlaying = false;
}

void SpriteFrameAnimation::Rewind() {
  ShowFrame(0);
  IsPlaying = true;
  Foward = true;
}

void SpriteFrameAnimation::ShowFrame(int index) {
  mCurFrame = index;
  engine::Image* image = ImageSource.get();
  if (!image || index < 0 || index >= FrameCount()) return;
  image->sprite = SpriteFrames[static_cast<size_t>(index)];
  image->SetNativeSize();
}

void SpriteFrameAnimation::Update() {
  if (!IsPlaying || SpriteFrames.empty()) return;
  mDelta += engine::Time::deltaTime();
  if (FPS <= 0 || !(mDelta > 1.0f / FPS)) return;  // no pictures a second: it never steps
  // One step at most per frame; the time beyond the interval is dropped.
  mCurFrame += Foward ? 1 : -1;
  mDelta = 0;
  if (mCurFrame >= FrameCount()) {
    if (Loop) return ShowFrame(0);
    IsPlaying = false;
    ShowFrame(0);
    // Cleared before it runs, so a callback that sets itself anew is kept for the next run.
    FinishEvent finish;
    std::swap(finish, onFinish);
    finish.Invoke();
  } else if (mCurFrame < 0) {
    if (Loop) return ShowFrame(FrameCount() - 1);
    IsPlaying = false;
    mCurFrame = 0;
  } else {
    ShowFrame(mCurFrame);
  }
}
