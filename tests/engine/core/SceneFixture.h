#pragma once
// A clean run for every test: the scene, timers, tweens, input and game time start from nothing
// and are gone again afterwards. Warnings are caught instead of printed, and a Probe behaviour
// writes every lifecycle callback it gets into one shared trace.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Runtime.h"

namespace engine::test {

constexpr float kFrame = 1.0f / 60;

// What happened, in order: "label.Callback".
inline std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

// Records its callbacks under its label; tests hang extra work on the hooks.
class Probe : public Behaviour {
 public:
  std::string label = "probe";
  bool traceGui = false;   // the GUI pass runs every frame: only traced when asked for
  bool traceLate = false;  // so does the late update
  std::function<void(Probe&)> onAwake, onStart, onUpdate, onDestroy;

  void Awake() override { Hit("Awake", onAwake); }
  void OnEnable() override { Hit("OnEnable", {}); }
  void Start() override { Hit("Start", onStart); }
  void Update() override { Hit("Update", onUpdate); }
  void LateUpdate() override {
    if (traceLate) Hit("LateUpdate", {});
  }
  void OnGUI() override {
    if (traceGui) Hit("OnGUI", {});
  }
  void OnDisable() override { Hit("OnDisable", {}); }
  void OnDestroy() override { Hit("OnDestroy", onDestroy); }

  static void Reflect(Fields<Probe>& f) { f.String("label", &Probe::label); }

 private:
  void Hit(const char* what, const std::function<void(Probe&)>& hook) {
    Trace().push_back(label + "." + what);
    if (hook) hook(*this);
  }
};

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Log::SetListener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    Runtime::Reset();
    BehaviourRegistry::Register<Probe>("Probe");
    Trace().clear();
    warnings.clear();
  }
  void TearDown() override {
    Runtime::Reset();
    Trace().clear();
    Log::SetListener({});
    Log::SetQuiet(false);
  }

  static void Frames(int count, float dt = kFrame) {
    for (int i = 0; i < count; ++i) Runtime::Frame(dt);
  }
  static Scene& scene() { return Scene::Current(); }

  // A live object carrying a Probe; hooks can be set before it wakes when `setUp` is given.
  static Probe* AddProbe(const std::string& objectName, const std::string& label,
                         GameObject* parent = nullptr,
                         const std::function<void(Probe&)>& setUp = {}) {
    auto detached = GameObject::CreateDetached(objectName);
    auto* probe = detached->AddComponent<Probe>();
    probe->label = label;
    if (setUp) setUp(*probe);
    scene().Attach(std::move(detached), parent, false);
    return probe;
  }

  // The trace since the last call.
  static std::vector<std::string> TakeTrace() {
    std::vector<std::string> out;
    out.swap(Trace());
    return out;
  }

  // The warnings that contain every one of the parts.
  std::vector<std::string> WarningsWith(std::initializer_list<std::string_view> parts) const {
    std::vector<std::string> out;
    for (const auto& w : warnings) {
      bool all = true;
      for (auto p : parts) all = all && w.find(p) != std::string::npos;
      if (all) out.push_back(w);
    }
    return out;
  }

  std::vector<std::string> warnings;
};

using Lines = std::vector<std::string>;

}  // namespace engine::test
