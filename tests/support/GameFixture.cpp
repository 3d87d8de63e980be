/*
 * Gives each test a game of its own: a store in a temporary folder, a set clock, language and
 * screen size, and headless audio. SetUp brings the engine's process-wide state to that start and
 * TearDown puts it back, so neither may leave out what the other changes. Between them a test
 * boots the main scene, queues pointer or key input and runs frames by hand, since game time moves
 * only through Frames. What the game did is then read from the log lines, the audio plays and the
 * journal gathered meanwhile.
 */
#include "tests/support/GameFixture.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "base/GuideStyle.h"
#include "base/LocalizeType.h"
#include "base/RecordKey.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Templates.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "engine/platform/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Camera.h"
#include "tables/InvestTableDataBase.h"
#include "tables/LevelTableDataBase.h"
#include "tables/MedalTableDataBase.h"
#include "tables/TankTableDataBase.h"

namespace tankmerge::test {

namespace {
// Shared by MarkGuidesSeen and ForgetGuides, so that both work on the same guides.
constexpr GuideStyle kGuides[] = {GuideStyle::Main, GuideStyle::BuZheng, GuideStyle::Fight};
}  // namespace

void GameFixture::SetUp() {
  ASSERT_FALSE(folder_.Path().empty()) << "no temporary folder";
  engine::Log::SetQuiet(true);
  // The listener holds this fixture, so TearDown has to remove it before the fixture is gone. A
  // warning lands in both lists, other levels only in logLines.
  engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::Warning) warnings.emplace_back(line);
    logLines.push_back({level, std::string(line)});
  });
  // Taken before a test can call UseOwnAssets, as TearDown restores this root.
  savedAssetsRoot_ = engine::Resources::AssetsRoot();
  engine::Runtime::Reset();
  engine::Journal::Clear();
  engine::Audio::UseHeadless(true);
  engine::Audio::Headless()->ClearPlays();
  engine::Screen::SetSize(1080, 1920);
  engine::Application::SetPersistentDataPath(folder_.Path());
  // The game as its first players meet it, whatever the machine running the tests speaks.
  engine::Application::SetSystemLanguageOverride("ChineseSimplified");
  engine::Application::ResetQuit();
  engine::WallClock::Set(engine::WallClock::FromLocal(kStartTime));
  OpenStore();
  // Writes records, so the store has to be open by now.
  MarkGuidesSeen();
}

void GameFixture::MarkGuidesSeen() {
  for (GuideStyle style : kGuides) engine::KeyValueStore::SetInt(RecordKey::NewbieFinish(style), 1);
}

// Removes the keys instead of writing 0, which leaves the store as a new player's has it.
void GameFixture::ForgetGuides() {
  for (GuideStyle style : kGuides) engine::KeyValueStore::DeleteKey(RecordKey::NewbieFinish(style));
}

void GameFixture::TearDown() {
  // Back to the game's own assets before the reset forgets the tables read from the test's.
  engine::Resources::SetAssetsRoot(savedAssetsRoot_);
  engine::Runtime::Reset();
  engine::KeyValueStore::Close();
  engine::Keyboard::SetKeyDown(engine::KeyCode::Escape, false);
  engine::Keyboard::SetKeyDown(engine::KeyCode::Backspace, false);
  engine::Screen::SetSize(1080, 1920);
  engine::Application::ResetQuit();
  engine::Application::SetSystemLanguageOverride("");
  engine::Application::SetPersistentDataPath({});
  engine::WallClock::UseSystemClock();
  LocalizeType::languageType = LanguageType::Simplified;
  engine::Journal::Clear();
  engine::Log::SetListener({});
  engine::Log::SetQuiet(false);
}

void GameFixture::OpenStore() {
  ASSERT_TRUE(engine::KeyValueStore::Open(folder_.Path() / "records.db"));
}

engine::GameObject* GameFixture::Boot() {
  return engine::Templates::Instantiate("Prefabs/Main", nullptr);
}

// Stands for quitting and starting again: the data folder stays, so the new scene finds the
// records the last run left on disk.
engine::GameObject* GameFixture::Restart() {
  engine::Runtime::Reset();
  engine::Application::ResetQuit();
  ReopenStore();
  return Boot();
}

void GameFixture::ReopenStore() {
  engine::KeyValueStore::Close();
  OpenStore();
}

void GameFixture::UseOwnAssets() {
  std::filesystem::create_directories(OwnAssets());
  engine::Resources::SetAssetsRoot(OwnAssets());
  // Tables already read from the former root would otherwise stay in use.
  ClearTableCaches();
}

void GameFixture::ClearTableCaches() {
  TankTableDataBase::ClearCache();
  LevelTableDataBase::ClearCache();
  MedalTableDataBase::ClearCache();
  InvestTableDataBase::ClearCache();
}

// Missing folders are made and an existing file is replaced. Binary mode keeps line ends as given.
void GameFixture::WriteFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string GameFixture::ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool GameFixture::Logged(std::string_view part) const {
  for (const LogLine& line : logLines) {
    if (line.text.find(part) != std::string::npos) return true;
  }
  return false;
}

void GameFixture::Frames(int count, float dt) {
  for (int i = 0; i < count; ++i) engine::Runtime::Frame(dt);
}

// Rounds to the nearest whole frame, because a division landing just under a whole number would
// lose a frame in a plain cast. Less than half a frame runs none.
void GameFixture::Step(float seconds) {
  Frames(static_cast<int>(std::lround(seconds / kFrame)));
}

// True says only that the target was found and active. The press goes in as a screen point, so a
// window lying over the target may take it.
bool GameFixture::Tap(std::string_view path) {
  engine::GameObject* target = Find(path);
  if (!target || !target->activeInHierarchy()) return false;
  engine::Vector3 screen = engine::Camera::WorldToScreen(engine::Camera::FirstEnabled(),
                                                         target->transform()->WorldCenter());
  auto& events = engine::EventSystem::Instance();
  using Type = engine::PointerInput::Type;
  events.QueuePointer({Type::Down, 0, {screen.x, screen.y}});
  // Press and release fall in separate frames, so a tap costs two frames of game time, unlike
  // TapAt, which queues both for one.
  Frames(1);
  events.QueuePointer({Type::Up, 0, {screen.x, screen.y}});
  Frames(1);
  return true;
}

void GameFixture::HoldKey(engine::KeyCode key, float seconds) {
  engine::Keyboard::SetKeyDown(key, true);
  // Even a hold of zero seconds lasts one frame, so the game gets to see the key down.
  Frames(std::max(1, static_cast<int>(std::lround(seconds / kFrame))));
  engine::Keyboard::SetKeyDown(key, false);
}

engine::GameObject* GameFixture::Find(std::string_view path) {
  return engine::Scene::Current().Find(path);
}

engine::GameObject* GameFixture::Place(const std::string& json) {
  auto t = engine::Templates::Parse(json, "Prefabs/Test/Component");
  return t ? engine::Templates::Instantiate(*t, nullptr) : nullptr;
}

// The world's origin is the middle of the screen: at 1080 by 1920, world (0, 0) becomes (540, 960)
// and (-540, -960) becomes (0, 0). This only queues the event; the caller has to run a frame.
void GameFixture::Pointer(engine::PointerInput::Type type, engine::Vector2 world) {
  engine::EventSystem::Instance().QueuePointer(
      {type,
       0,
       {world.x + engine::Screen::Width() / 2.0f, world.y + engine::Screen::Height() / 2.0f}});
}

void GameFixture::TapAt(engine::Vector2 world) {
  Pointer(engine::PointerInput::Type::Down, world);
  Pointer(engine::PointerInput::Type::Up, world);
  Frames(1);
}

namespace {
std::vector<std::string> Played(bool oneShots) {
  std::vector<std::string> names;
  for (const auto& play : engine::Audio::Headless()->Plays()) {
    if (play.oneShot == oneShots) names.push_back(play.clip);
  }
  return names;
}
}  // namespace

std::vector<std::string> GameFixture::Sounds() {
  return Played(true);
}

std::vector<std::string> GameFixture::Music() {
  return Played(false);
}

const std::vector<engine::AudioPlay>& GameFixture::Plays() {
  return engine::Audio::Headless()->Plays();
}

void GameFixture::ClearPlays() {
  engine::Audio::Headless()->ClearPlays();
}

std::vector<std::string> GameFixture::WarningsWith(std::string_view part) const {
  std::vector<std::string> out;
  for (const auto& w : warnings) {
    if (w.find(part) != std::string::npos) out.push_back(w);
  }
  return out;
}

std::vector<std::string> GameFixture::Journal(std::string_view kind) {
  std::vector<std::string> texts;
  for (const auto& entry : engine::Journal::Entries()) {
    // An entry without a text still counts, as an empty string, so the size of the result is the
    // number of entries of that kind.
    if (entry.value("kind", "") == kind) texts.push_back(entry.value("text", ""));
  }
  return texts;
}

}  // namespace tankmerge::test
