// Whole frames of the real window loop, drawing included: the game in a window (Xvfb, on the
// software renderer it picks without a GPU) plays a fixed round of play at 549x976, 783x1392 and
// 1080x1920: the main screen, the level window opened and paged, a full battle, the medal wall,
// the investment desk. The game's own frame pacer runs the loop (idle frames are not drawn, as in
// the game); every step's logic and every drawn frame's drawing and presenting are timed. For
// each part of the round it prints logic, draw and whole-frame (the logic since the frame before
// and the drawing) p50 / p99 / max, the frames over 16.7 and 33 ms, CPU (of one core, all threads)
// and peak memory; the frame that opens each window (the worst of the first frames after its tap)
// with a warm and an empty raster cache.
//
// The yardstick, in the same run and at the same size: a plain SDL loop that clears and copies as
// many pictures of the same size as the battle's frames drew, unscaled and blended, at 60 fps.
// Each size runs in processes of its own (`--rounds` warm rounds, figures their medians, and one
// round with an empty raster cache for the openings).
//
// Goals (the battle, the openings, the memory and CPU of the default size) are printed beside
// the figures.
//   WindowFrameBench [--rounds N] [--sizes 549x976,783x1392,1080x1920]
#include <SDL2/SDL.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/ProcessRun.h"
#include "engine/assets/Templates.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/EventSystem.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Display.h"
#include "engine/render/Fonts.h"
#include "engine/render/RasterCache.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/FramePacer.h"
#include "engine/runtime/Runtime.h"
#include "engine/store/KeyValueStore.h"
#include "engine/time/WallClock.h"
#include "engine/ui/Camera.h"

using namespace bench;

namespace {

constexpr double kStep = 1.0 / 60.0;
constexpr double kBudgetMs = 1000.0 / 60.0;
// The frames after an opening tap that count as its opening: the tap's own and the window's
// first frames, before its tween has run far.
constexpr size_t kOpeningFrames = 6;

// The round of play: each part taps (or not) and then lets the game run.
struct Part {
  const char* name;
  const char* tap;  // nullptr: none
  double seconds;
  bool opening;  // the tap opens a window or starts a battle
};
const Part kRound[] = {
    {"main screen", nullptr, 4, false},
    {"open level window", "//HubBar/BtnFuBen", 1, true},
    {"page levels", "//LevelUI/BtnRight", 1, false},
    {"page levels", "//LevelUI/BtnRight", 1, false},
    {"page levels", "//LevelUI/BtnLeft", 1, false},
    {"page levels", "//LevelUI/BtnLeft", 1, false},
    {"start battle", "//LevelItem1/Icon", 1, true},
    {"battle", nullptr, 22, false},
    {"battle", "//YouWin/Panel/BtnBack", 1.5, false},
    {"main screen", "//LevelUI/TopBar/BtnBack", 1, false},
    {"open medal wall", "//HubBar/BtnXunZhang", 1, true},
    {"medal wall", nullptr, 1, false},
    {"main screen", "//MedalUI/BtnBack", 1, false},
    {"open investment", "//HubBar/BtnInvest", 1, true},
    {"investment", nullptr, 1, false},
    {"main screen", "//InvestUI/BtnBack", 2, false},
};

// The records of a player some way in: a board of tanks, a formation that wins the first level
// in some twenty seconds, the guides seen, the medals of that win owned.
const char* kPlayer =
    "set NewbieFinishqMain 1\nset NewbieFinishqBuZheng 1\nset NewbieFinishqFight 1\n"
    "set stage1 3\nset stage2 4\nset stage3 5\nset stage4 6\nset stage5 7\nset stage6 8\n"
    "set buzhengstage1 6\nset buzhengstage3 6\nset MedalFinish1 1\nset MedalFinish8 1\n"
    "set TotalGold 5000000\n";

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The peak resident memory since the last reset, in kB; a reset starts a part's own peak.
long PeakRssKb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}
void ResetPeakRss() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

struct Spread {
  double p50 = 0, p99 = 0, most = 0;
};
Spread SpreadOf(std::vector<double> v) {
  if (v.empty()) return {};
  std::sort(v.begin(), v.end());
  return {v[v.size() / 2], v[(v.size() - 1) * 99 / 100], v.back()};
}

// What one part of the round measured, in one process (written as one line, read back by the
// parent): ms figures of logic steps, drawn frames and whole frames.
struct PartFigures {
  std::string name;
  std::vector<double> logic, draw, whole;
  double wall = 0, cpu = 0;
  long peakKb = 0;
  double opening = 0;               // the worst of the first frames (opening parts)
  double commands = 0, pixels = 0;  // per drawn frame, on average
};

// ---- the game's side: one process plays the round in a window of one size ----

class BenchLoop final : public engine::FramePacer::Loop {
 public:
  explicit BenchLoop(engine::Display& display) : display_(display) {}
  double Now() override { return Seconds(); }
  bool Wait(double seconds) override { return display_.WaitForEvent(seconds); }
  bool PumpEvents() override { return display_.PumpEvents(); }
  bool Step() override {
    const double start = Seconds();
    engine::Runtime::Frame(static_cast<float>(kStep));
    const double ms = (Seconds() - start) * 1e3;
    part_->logic.push_back(ms);
    logicSinceDraw_ += ms;
    ++steps_;
    return !engine::Application::QuitRequested();
  }
  engine::Redraw::Seen Present() override {
    const double start = Seconds();
    const engine::Redraw::Seen seen = display_.RenderFrame();
    const double ms = (Seconds() - start) * 1e3;
    if (seen != engine::Redraw::Seen::Nothing) {
      part_->draw.push_back(ms);
      part_->whole.push_back(logicSinceDraw_ + ms);
      logicSinceDraw_ = 0;
      const auto& commands = display_.renderer()->DrawnCommands();
      part_->commands += static_cast<double>(commands.size());
      double pixels = 0;
      for (const auto& c : commands) pixels += static_cast<double>(c.dst.w) * c.dst.h;
      part_->pixels += pixels;
    }
    return seen;
  }
  void Into(PartFigures& part) { part_ = &part; }
  long steps() const { return steps_; }

 private:
  engine::Display& display_;
  PartFigures* part_ = nullptr;
  double logicSinceDraw_ = 0;
  long steps_ = 0;
};

// Puts the pointer down on an object's centre; it goes up a step later, as a finger's does.
bool PointerDown(const char* path, engine::Vector2& at, std::string& error) {
  engine::GameObject* o = engine::Scene::Current().Find(path);
  if (!o || !o->activeInHierarchy()) {
    error = std::string("nothing to tap at ") + path;
    return false;
  }
  engine::Vector3 p =
      engine::Camera::WorldToScreen(engine::Camera::FirstEnabled(), o->transform()->WorldCenter());
  at = {p.x, p.y};
  engine::EventSystem::Instance().QueuePointer({engine::PointerInput::Type::Down, 0, at});
  return true;
}

void WriteFigures(std::ostream& out, const PartFigures& f) {
  out << f.name << '\t' << f.wall << ' ' << f.cpu << ' ' << f.peakKb << ' ' << f.opening << ' '
      << f.commands << ' ' << f.pixels;
  for (const auto* v : {&f.logic, &f.draw, &f.whole}) {
    out << '\t';
    for (double x : *v) out << x << ' ';
  }
  out << '\n';
}

int PlayRound(int width, int height, const fs::path& data, const fs::path& out) {
  engine::Log::SetQuiet(true);
  engine::Audio::UseHeadless(true);
  engine::Application::SetPersistentDataPath(data);
  engine::WallClock::Set(engine::WallClock::FromLocal({2027, 1, 5, 10, 0, 0}));
  engine::Random::Seed(1);
  engine::RasterCache::SetFolder(data / "raster-cache");
  engine::Fonts::KeepFontChoicesIn(data / "raster-cache" / "fonts.txt");
  std::string error;
  auto display = engine::Display::OpenWindow("tankmerge bench", error, width, height);
  if (!display) {
    std::cerr << "WindowFrameBench: " << error << "\n";
    return 1;
  }
  if (!engine::KeyValueStore::Open(data / "records.db") ||
      !engine::Templates::Instantiate("Prefabs/Main", nullptr)) {
    std::cerr << "WindowFrameBench: the main scene does not start\n";
    return 1;
  }
  BenchLoop loop(*display);
  engine::FramePacer pacer(loop, kStep);
  std::vector<PartFigures> parts;
  for (const Part& part : kRound) {
    parts.push_back({part.name, {}, {}, {}});
    PartFigures& f = parts.back();
    loop.Into(f);
    ResetPeakRss();
    const double wall = Seconds(), cpu = CpuSeconds();
    engine::Vector2 at;
    if (part.tap && !PointerDown(part.tap, at, error)) {
      std::cerr << "WindowFrameBench: " << error << "\n";
      return 1;
    }
    bool released = !part.tap;
    const long up = loop.steps() + 1, end = loop.steps() + std::lround(part.seconds / kStep);
    while (loop.steps() < end && !engine::Application::QuitRequested()) {
      pacer.Turn();
      if (!released && loop.steps() >= up) {
        engine::EventSystem::Instance().QueuePointer({engine::PointerInput::Type::Up, 0, at});
        released = true;
      }
    }
    f.wall = Seconds() - wall;
    f.cpu = CpuSeconds() - cpu;
    f.peakKb = PeakRssKb();
    if (part.opening && !f.whole.empty()) {
      f.opening = *std::max_element(f.whole.begin(),
                                    f.whole.begin() + std::min(kOpeningFrames, f.whole.size()));
    }
    if (!f.draw.empty()) {
      f.commands /= static_cast<double>(f.draw.size());
      f.pixels /= static_cast<double>(f.draw.size());
    }
  }
  std::ofstream file(out);
  long peakKb = 0;  // each part's peak was counted from its start: the round's is the largest
  for (const PartFigures& f : parts) {
    WriteFigures(file, f);
    peakKb = std::max(peakKb, f.peakKb);
  }
  file << "peak\t" << peakKb << '\n';
  engine::Runtime::Reset();
  engine::KeyValueStore::Close();
  display.reset();
  return 0;
}

// ---- the yardstick: a plain SDL loop drawing as many pictures of the same size ----

int PlainLoop(int width, int height, int pictures, int side, double seconds, const fs::path& out) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("plain", 0, 0, width, height, 0);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!renderer) {
    std::cerr << "WindowFrameBench: " << SDL_GetError() << "\n";
    return 1;
  }
  // Ten kinds of round, half-transparent-edged pictures, as the game's tanks and icons are.
  std::vector<SDL_Texture*> kinds;
  for (int k = 0; k < 10; ++k) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < side; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < side; ++x) {
        const int dx = 2 * x - side, dy = 2 * y - side;
        const Uint32 alpha = dx * dx + dy * dy < side * side ? 0xFF000000u : 0;
        row[x] = alpha | static_cast<Uint32>((k * 25) << 16 | (x & 255) << 8 | (y & 255));
      }
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    kinds.push_back(t);
    SDL_FreeSurface(s);
  }
  const int columns = std::max(1, width / std::max(1, side / 2));
  PartFigures f{"plain loop", {}, {}, {}};
  const double start = Seconds(), cpu = CpuSeconds();
  double next = start;
  while (Seconds() - start < seconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    const double t0 = Seconds();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < pictures; ++i) {
      SDL_Rect dst{(i % columns) * side / 2, (i / columns) * side / 2 % std::max(1, height - side),
                   side, side};
      SDL_RenderCopy(renderer, kinds[static_cast<size_t>(i) % kinds.size()], nullptr, &dst);
    }
    SDL_RenderPresent(renderer);
    const double ms = (Seconds() - t0) * 1e3;
    f.draw.push_back(ms);
    f.whole.push_back(ms);
    next += kStep;
    const double now = Seconds();
    if (next > now) std::this_thread::sleep_for(std::chrono::duration<double>(next - now));
  }
  f.wall = Seconds() - start;
  f.cpu = CpuSeconds() - cpu;
  f.peakKb = PeakRssKb();
  std::ofstream file(out);
  WriteFigures(file, f);
  return 0;
}

// ---- the parent: runs the rounds and prints the table ----

bool ReadFigures(const fs::path& file, std::vector<PartFigures>& parts, long& peakKb) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, '\t');) fields.push_back(field);
    if (fields.size() == 2 && fields[0] == "peak") {
      peakKb = std::atol(fields[1].c_str());
      continue;
    }
    if (fields.size() < 5) return false;
    PartFigures f;
    f.name = fields[0];
    std::stringstream head(fields[1]);
    head >> f.wall >> f.cpu >> f.peakKb >> f.opening >> f.commands >> f.pixels;
    std::vector<double>* lists[] = {&f.logic, &f.draw, &f.whole};
    for (int i = 0; i < 3; ++i) {
      std::stringstream vs(fields[2 + i]);
      for (double x; vs >> x;) lists[i]->push_back(x);
    }
    parts.push_back(std::move(f));
  }
  return !parts.empty();
}

// The parts of one name, across one round, merged.
PartFigures Merge(const std::vector<PartFigures>& parts, const std::string& name) {
  PartFigures m;
  m.name = name;
  double draws = 0;
  for (const PartFigures& p : parts) {
    if (p.name != name) continue;
    m.logic.insert(m.logic.end(), p.logic.begin(), p.logic.end());
    m.draw.insert(m.draw.end(), p.draw.begin(), p.draw.end());
    m.whole.insert(m.whole.end(), p.whole.begin(), p.whole.end());
    m.wall += p.wall;
    m.cpu += p.cpu;
    m.peakKb = std::max(m.peakKb, p.peakKb);
    m.opening = std::max(m.opening, p.opening);
    m.commands += p.commands * static_cast<double>(p.draw.size());
    m.pixels += p.pixels * static_cast<double>(p.draw.size());
    draws += static_cast<double>(p.draw.size());
  }
  if (draws > 0) {
    m.commands /= draws;
    m.pixels /= draws;
  }
  return m;
}

// One round's figures of a part, as printed.
struct Row {
  Spread logic, draw, whole;
  double over = 0, overTwice = 0, frames = 0;  // frames over 16.7 ms and 33 ms, drawn frames
  double cpu = 0, peakMb = 0, opening = 0;
};
Row RowOf(const PartFigures& f) {
  Row r;
  r.logic = SpreadOf(f.logic);
  r.draw = SpreadOf(f.draw);
  r.whole = SpreadOf(f.whole);
  for (double ms : f.whole) {
    r.over += ms > kBudgetMs ? 1 : 0;
    r.overTwice += ms > 2 * kBudgetMs ? 1 : 0;
  }
  r.frames = static_cast<double>(f.whole.size());
  r.cpu = f.wall > 0 ? 100 * f.cpu / f.wall : 0;
  r.peakMb = static_cast<double>(f.peakKb) / 1024.0;
  r.opening = f.opening;
  return r;
}

// Every figure the median of the rounds'.
Row MedianRow(const std::vector<Row>& rows) {
  auto med = [&](auto get) {
    std::vector<double> v;
    for (const Row& r : rows) v.push_back(get(r));
    return Median(v);
  };
  Row m;
  auto spread = [&](Spread Row::*s) {
    return Spread{med([&](const Row& r) { return (r.*s).p50; }),
                  med([&](const Row& r) { return (r.*s).p99; }),
                  med([&](const Row& r) { return (r.*s).most; })};
  };
  m.logic = spread(&Row::logic);
  m.draw = spread(&Row::draw);
  m.whole = spread(&Row::whole);
  m.over = med([](const Row& r) { return r.over; });
  m.overTwice = med([](const Row& r) { return r.overTwice; });
  m.frames = med([](const Row& r) { return r.frames; });
  m.cpu = med([](const Row& r) { return r.cpu; });
  m.peakMb = med([](const Row& r) { return r.peakMb; });
  m.opening = med([](const Row& r) { return r.opening; });
  return m;
}

void PrintRow(const std::string& name, const Row& r, bool withLogic) {
  std::printf("    %-18s", name.c_str());
  if (withLogic) std::printf(" logic %5.3f/%5.3f/%6.2f", r.logic.p50, r.logic.p99, r.logic.most);
  std::printf(
      " | draw %5.2f/%5.2f/%6.2f | frame %5.2f/%5.2f/%6.2f | over 16.7 ms %3.0f of %4.0f"
      " (%4.1f %%), over 33 ms %3.0f | CPU %5.1f %% | peak %4.0f MB\n",
      r.draw.p50, r.draw.p99, r.draw.most, r.whole.p50, r.whole.p99, r.whole.most, r.over, r.frames,
      r.frames > 0 ? 100 * r.over / r.frames : 0, r.overTwice, r.cpu, r.peakMb);
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  if (argc >= 5 && std::strcmp(argv[1], "--play") == 0) {
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2) return 2;
    return PlayRound(w, h, argv[3], argv[4]);
  }
  if (argc >= 7 && std::strcmp(argv[1], "--plain") == 0) {
    int w = 0, h = 0;
    if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2) return 2;
    return PlainLoop(w, h, std::atoi(argv[3]), std::atoi(argv[4]), std::atof(argv[5]), argv[6]);
  }
  // The largest window must fit the virtual screen, or X would clip away what it draws.
  EnsureDisplay(argc, argv, "WindowFrameBench", "1200x2000x24");
  int rounds = 3;
  std::vector<std::string> sizes{"549x976", "783x1392", "1080x1920"};
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
    if (flag == "--sizes") {
      sizes.clear();
      std::stringstream ss(argv[i + 1]);
      for (std::string s; std::getline(ss, s, ',');) sizes.push_back(s);
    }
  }
  const fs::path benchDir = fs::path(self).parent_path();
  const std::string tankmerge = (benchDir.parent_path() / "app" / "tankmerge").string();
  std::string pattern = (fs::temp_directory_path() / "tankmerge-window-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("WindowFrameBench: temporary folder");
    return 1;
  }
  const fs::path work = pattern, player = work / "player";
  std::ofstream(work / "player.txt") << kPlayer;
  Sample ignored;
  std::string error;
  bool ok = RunOnce({tankmerge, "--headless", "--data-dir", player.string(), "--now",
                     "2027-01-05 10:00:00", "--script", (work / "player.txt").string()},
                    {}, work / "player.log", ignored, error);
  const std::vector<std::string> software{"SDL_RENDER_DRIVER=software",
                                          "SDL_FRAMEBUFFER_ACCELERATION=0"};
  const std::string loadBefore = LoadAverage();
  std::vector<std::string> names;
  for (const Part& p : kRound) {
    if (std::find(names.begin(), names.end(), p.name) == names.end()) names.push_back(p.name);
  }
  struct SizeResult {
    std::string size;
    std::map<std::string, std::vector<Row>> rows;
    std::vector<Row> plain;
    std::vector<double> coldOpening, peakMb;
    std::map<std::string, double> coldOpenings;
  };
  std::vector<SizeResult> results;
  for (const std::string& size : sizes) {
    if (!ok) break;
    SizeResult result{size, {}, {}, {}, {}, {}};
    const fs::path data = work / ("data-" + size);
    // Round 0 starts with an empty raster cache (its openings are the cold figures); the rest
    // find it filled, as a returning player does.
    for (int round = 0; ok && round <= rounds; ++round) {
      std::error_code ec;
      fs::remove_all(data, ec);
      fs::copy(player, data, fs::copy_options::recursive, ec);
      if (round > 0)
        fs::copy(work / "cache", data / "raster-cache", fs::copy_options::recursive, ec);
      Sample run;
      const fs::path out = work / "figures.txt";
      ok = RunOnce({self, "--play", size, data.string(), out.string()}, software, work / "play.log",
                   run, error);
      std::vector<PartFigures> parts;
      long peakKb = 0;
      if (ok && !ReadFigures(out, parts, peakKb)) {
        error = "no figures from the round at " + size;
        ok = false;
      }
      if (!ok) break;
      if (round == 0) {
        fs::remove_all(work / "cache", ec);
        fs::copy(data / "raster-cache", work / "cache", fs::copy_options::recursive, ec);
        for (const std::string& name : names) {
          result.coldOpenings[name] = Merge(parts, name).opening;
        }
        continue;
      }
      for (const std::string& name : names) result.rows[name].push_back(RowOf(Merge(parts, name)));
      result.peakMb.push_back(static_cast<double>(peakKb) / 1024.0);
      // The yardstick: as many pictures as the battle drew, each of the battle's mean size.
      const PartFigures battle = Merge(parts, "battle");
      const int pictures = static_cast<int>(std::lround(battle.commands));
      const int side =
          static_cast<int>(std::lround(std::sqrt(battle.pixels / std::max(1.0, battle.commands))));
      std::vector<PartFigures> plain;
      long plainPeak = 0;
      ok = RunOnce({self, "--plain", size, std::to_string(pictures), std::to_string(side), "10",
                    out.string()},
                   software, work / "plain.log", run, error) &&
           ReadFigures(out, plain, plainPeak);
      if (ok) {
        Row r = RowOf(plain.front());
        r.logic = {static_cast<double>(pictures), static_cast<double>(side), 0};
        result.plain.push_back(r);
      }
    }
    results.push_back(std::move(result));
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!ok) {
    std::cerr << "WindowFrameBench: " << error << "\n";
    return 1;
  }
  std::printf(
      "whole frames of the window loop (software renderer, Xvfb), median of %d rounds a size; "
      "ms p50/p99/max; load average %s before, %s after:\n",
      rounds, loadBefore.c_str(), LoadAverage().c_str());
  for (const SizeResult& r : results) {
    std::printf("  %s (peak memory of the whole round %.0f MB)\n", r.size.c_str(),
                Median(r.peakMb));
    for (const std::string& name : names) PrintRow(name, MedianRow(r.rows.at(name)), true);
    const Row plain = MedianRow(r.plain);
    char what[64];
    std::snprintf(what, sizeof what, "plain loop %.0fx%.0fpx", plain.logic.p50, plain.logic.p99);
    PrintRow(what, plain, false);
    std::printf("    openings (worst of the first %zu frames), warm / empty raster cache:",
                kOpeningFrames);
    for (const std::string& name : names) {
      const Row m = MedianRow(r.rows.at(name));
      if (m.opening > 0) {
        std::printf("  %s %.1f / %.1f ms", name.c_str(), m.opening, r.coldOpenings.at(name));
      }
    }
    std::printf("\n");
  }
  std::printf(
      "goals: battle frames over 16.7 ms none at 549x976 and 783x1392, under 1 %% and none over "
      "33 ms at 1080x1920; openings at 549x976 at most 16.7 ms warm, 33 ms cold; battle CPU at "
      "549x976 at most 8 %%; peak at 1080x1920 at most 100 MB\n");
  return 0;
}
