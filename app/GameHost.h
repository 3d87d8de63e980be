#pragma once
// One process of the game: the data folder, the store, the scene, and either a window loop or a
// scripted headless run.
#include <string>

#include "app/Options.h"
#include "app/ScriptHost.h"

class GameHost : public ScriptHost {
 public:
  explicit GameHost(Options options) : options_(std::move(options)) {}
  ~GameHost() override;

  // The whole program: returns the process exit code.
  int Main();

  void StepFrame() override;
  bool QuitRequested() const override;
  bool Restart(std::string& error) override;
  bool Screenshot(const std::string& file, std::string& error) override;
  engine::Vector2 ScreenPointOf(engine::GameObject& object) const override;
  bool Play(std::string& error) override;

 private:
  bool Configure(std::string& error);
  bool BeginRun(std::string& error);
  void EndRun();
  // Builds the scene again when the game asked for it during the frame.
  void RebuildSceneIfAsked();
  std::string SceneToLoad() const;
  int RunWindow();
  int RunScript();
  static int ExitCodeOfQuit();
  // --export-records and --import-records: the records moved as a save code, without a window.
  int MoveRecords();
  // Says why the start failed, on the terminal, and in a box when a person is watching; 2.
  int StartFailed(const std::string& message) const;
  static std::string AssetsHint();
  static std::string WindowTitle();

  Options options_;
  bool windowOpen_ = false;
  bool offscreenOpen_ = false;
};
