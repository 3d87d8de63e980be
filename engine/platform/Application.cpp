#include "engine/platform/Application.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "engine/platform/Signals.h"

extern char** environ;

namespace engine {

namespace {
namespace fs = std::filesystem;

struct ApplicationState {
  fs::path dataPath;
  std::string languageOverride;
  bool quitRequested = false;
  bool rebuildRequested = false;
  bool sceneRebuild = false;
  bool headless = true;
  std::string clipboard;
  std::function<void()> beforeLeaving;
};

// Built on first use, so it also works during the initialisation of other statics. Only that
// construction is thread-safe; the fields carry no lock.
ApplicationState& State() {
  static ApplicationState state;
  return state;
}

// Changes ASCII letters only and keeps the length, so an offset found in the lowered copy also
// fits the original text.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// One of the XDG base folders with the product's name: the variable's folder when it is absolute
// (XDG asks to ignore a relative one), else the home folder's default under `inHome`.
fs::path XdgFolder(const char* variable, const fs::path& inHome, const char* lastResort) {
  if (const char* xdg = std::getenv(variable); xdg && *xdg && fs::path(xdg).is_absolute()) {
    return fs::path(xdg) / Application::ProductName();
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return fs::path(home) / inHome / Application::ProductName();
  }
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    return fs::path(pw->pw_dir) / inHome / Application::ProductName();
  }
  return fs::path(Application::ProductName() + lastResort);
}

fs::path DefaultDataPath() {
  return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share", "-data");
}

// Creates the folder when it is missing; says so in the log when it cannot.
fs::path Made(fs::path path, const char* what) {
  std::error_code ec;
  if (!fs::is_directory(path, ec)) {
    fs::create_directories(path, ec);
    if (ec) {
      Log::Warning(std::string("application: cannot create the ") + what + " folder " +
                   path.string() + ": " + ec.message());
    }
  }
  return path;
}

// Language subtags (ISO 639-1, plus the old codes some systems still use) to engine names.
const std::map<std::string, std::string, std::less<>>& LanguageNames() {
  // Chinese is absent because LanguageFromLocale() settles it by script and region before looking
  // here.
  static const std::map<std::string, std::string, std::less<>> names = {
      {"af", "Afrikaans"},  {"ar", "Arabic"},        {"be", "Belarusian"},
      {"bg", "Bulgarian"},  {"bs", "SerboCroatian"}, {"ca", "Catalan"},
      {"cs", "Czech"},      {"da", "Danish"},        {"de", "German"},
      {"el", "Greek"},      {"en", "English"},       {"es", "Spanish"},
      {"et", "Estonian"},   {"eu", "Basque"},        {"fi", "Finnish"},
      {"fo", "Faroese"},    {"fr", "French"},        {"he", "Hebrew"},
      {"hi", "Hindi"},      {"hr", "SerboCroatian"}, {"hu", "Hungarian"},
      {"id", "Indonesian"}, {"in", "Indonesian"},    {"is", "Icelandic"},
      {"it", "Italian"},    {"iw", "Hebrew"},        {"ja", "Japanese"},
      {"ko", "Korean"},     {"lt", "Lithuanian"},    {"lv", "Latvian"},
      {"nb", "Norwegian"},  {"nl", "Dutch"},         {"nn", "Norwegian"},
      {"no", "Norwegian"},  {"pl", "Polish"},        {"pt", "Portuguese"},
      {"ro", "Romanian"},   {"ru", "Russian"},       {"sh", "SerboCroatian"},
      {"sk", "Slovak"},     {"sl", "Slovenian"},     {"sr", "SerboCroatian"},
      {"sv", "Swedish"},    {"th", "Thai"},          {"tr", "Turkish"},
      {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
  };
  return names;
}

// The characters a URL may hold (RFC 3986: unreserved, reserved and '%'). Anything else, spaces
// and controls included, is refused rather than passed on to the desktop.
bool IsUrlCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
}

#ifdef __EMSCRIPTEN__
// A link opens in a new tab, apart from the game's page. A tap's activation lets the page open
// it at once; a browser that refuses (a blocker) gets it at the player's next tap on the page.
EM_JS(bool, OpenInNewTab, (const char* url), {
  const link = UTF8ToString(url);
  if (window.open(link, "_blank", "noopener")) return true;
  addEventListener("pointerup", function() { window.open(link, "_blank", "noopener"); },
                   {once : true});
  return true;
});
#else
// Only absolute PATH entries: an empty or relative one would run whatever sits in the current
// folder under the opener's name.
std::optional<std::string> FindProgram(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    if (dir.starts_with('/')) {
      std::string candidate = std::string(dir) + "/" + std::string(program);
      std::error_code ec;
      if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

// Starts program with the one argument, not through a shell, and does not wait for it: a short-
// lived child starts it and exits at once, so the program belongs to init and leaves no zombie.
// Between fork and exec only async-signal-safe calls (the front end has other threads).
bool Launch(std::string_view program, const std::string& argument) {
  std::optional<std::string> executable = FindProgram(program);
  if (!executable) {
    Log::Warning("application: no " + std::string(program) + " on the PATH to open " +
                 Log::Quote(argument));
    return false;
  }
  std::string name(program);
  char* argv[] = {name.data(), const_cast<char*>(argument.c_str()), nullptr};
  pid_t child = fork();
  if (child < 0) {
    Log::Warning("application: cannot start " + *executable + ": " + std::strerror(errno));
    return false;
  }
  if (child == 0) {
    pid_t opener = fork();
    if (opener == 0) {
      // Keep the browser off the driver's standard input and output (scripts and dumps).
      int devNull = open("/dev/null", O_RDWR);
      if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
      }
      close_range(3, ~0U, 0);
      execve(executable->c_str(), argv, environ);
      _exit(127);
    }
    _exit(opener < 0 ? 1 : 0);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    Log::Warning("application: cannot start " + *executable);
    return false;
  }
  return true;
}
#endif

bool UseSystemClipboard() {
  return !State().headless && SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
}  // namespace

namespace {
std::string& ProductNameStorage() {
  static std::string name = [] {
    std::error_code error;
    // The link names the running executable, so "/opt/game.bin" gives "game". If it cannot be
    // read, the fixed name below is used.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    std::string stem = error ? std::string() : program.stem().string();
    return stem.empty() ? std::string("game") : stem;
  }();
  return name;
}
}  // namespace

const std::string& Application::ProductName() {
  return ProductNameStorage();
}

void Application::SetProductName(std::string name) {
  if (!name.empty()) ProductNameStorage() = std::move(name);
}

std::string Application::Version() {
  return TANKMERGE_VERSION;
}

fs::path Application::PersistentDataPath() {
  return Made(State().dataPath.empty() ? DefaultDataPath() : State().dataPath, "data");
}

fs::path Application::CachePath() {
  if (!State().dataPath.empty()) return PersistentDataPath();
  return Made(XdgFolder("XDG_CACHE_HOME", ".cache", "-cache"), "cache");
}

fs::path Application::StatePath() {
  if (!State().dataPath.empty()) return PersistentDataPath();
  return Made(XdgFolder("XDG_STATE_HOME", fs::path(".local") / "state", "-state"), "state");
}

fs::path Application::ConfigPath() {
  if (!State().dataPath.empty()) return PersistentDataPath();
  return Made(XdgFolder("XDG_CONFIG_HOME", ".config", "-config"), "settings");
}

void Application::SetPersistentDataPath(fs::path path) {
  State().dataPath = std::move(path);
}

std::string Application::SystemLanguage() {
  if (!State().languageOverride.empty()) return State().languageOverride;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
    // The first variable with a value decides, even if its language is unknown: LC_ALL set to "C"
    // gives English whatever LANG says.
    if (const char* value = std::getenv(name); value && *value) return LanguageFromLocale(value);
  }
  return LanguageFromLocale("");
}

void Application::SetSystemLanguageOverride(std::string language) {
  State().languageOverride = std::move(language);
}

std::string Application::LanguageFromLocale(std::string_view locale) {
  // "zh_TW.UTF-8@modifier" or "zh-Hant-HK": the encoding is dropped, the rest split into subtags.
  std::string text = Lower(locale.substr(0, locale.find(':')));  // LANGUAGE: the first is preferred
  if (size_t dot = text.find('.'); dot != std::string::npos) {
    // Only the encoding goes and a modifier stays: in "sr_rs.utf-8@latin" the dot is at 5 and the
    // '@' at 11, so six characters are erased, leaving "sr_rs@latin".
    size_t at = text.find('@', dot);
    text.erase(dot, at == std::string::npos ? std::string::npos : at - dot);
  }
  std::vector<std::string> subtags;
  // Runs at least once, so even an empty text yields one empty subtag. That keeps front() and
  // begin() + 1 below valid.
  for (size_t start = 0; start <= text.size();) {
    size_t end = std::min(text.find_first_of("_-@", start), text.size());
    subtags.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  auto has = [&](std::string_view tag) {
    return std::find(subtags.begin() + 1, subtags.end(), tag) != subtags.end();
  };

  const std::string& language = subtags.front();
  if (language.empty() || language == "c" || language == "posix") return "English";
  // Script is tested before region: "zh-Hant" needs no region, and "zh-Hans-HK" is simplified
  // although "hk" alone would mean traditional.
  if (has("hant")) return "ChineseTraditional";
  if (language == "zh") {
    if (has("hans")) return "ChineseSimplified";
    if (has("tw") || has("hk") || has("mo")) return "ChineseTraditional";
    return "ChineseSimplified";
  }
  auto found = LanguageNames().find(language);
  return found != LanguageNames().end() ? found->second : "Unknown";
}

void Application::Quit() {
  State().quitRequested = true;
  Log::Info("application quit requested");
}

bool Application::QuitRequested() {
  return State().quitRequested || Signals::Received() != 0;
}
void Application::ResetQuit() {
  State().quitRequested = false;
}

void Application::SetBeforeLeaving(std::function<void()> steps) {
  State().beforeLeaving = std::move(steps);
}

void Application::Leave(std::string_view line, int code) {
  // Taken out first: a step that fails in the same way does not run the steps again.
  std::function<void()> steps = std::exchange(State().beforeLeaving, nullptr);
  if (steps) steps();
  Log::Warning(line);
  Log::CloseFile();
  std::fflush(nullptr);
  _exit(code);
}

void Application::RequestSceneRebuild() {
  State().rebuildRequested = true;
  Log::Info("scene rebuild requested");
}

bool Application::TakeSceneRebuildRequest() {
  // Reading and clearing in one step makes each request count once; several raised before this
  // call merge into one.
  return std::exchange(State().rebuildRequested, false);
}

void Application::SetSceneRebuild(bool rebuild) {
  State().sceneRebuild = rebuild;
}

bool Application::IsSceneRebuild() {
  return State().sceneRebuild;
}

bool Application::IsOpenableUrl(std::string_view url) {
  std::string lower = Lower(url);
  std::string_view rest;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (std::string_view(lower).starts_with(scheme)) rest = url.substr(scheme.size());
  }
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
    return false;
  }
  for (char c : url) {
    if (!IsUrlCharacter(c)) return false;
  }
  return true;
}

bool Application::OpenURL(std::string_view url) {
  Journal::Add("url", {{"url", std::string(url)}});
  if (!IsOpenableUrl(url)) {
    Log::Warning("application: refused to open " + Log::Quote(url) +
                 ", only http:// and https:// URLs are opened");
    return false;
  }
  if (State().headless) return true;
#ifdef __EMSCRIPTEN__
  return OpenInNewTab(std::string(url).c_str());
#else
  return Launch("xdg-open", std::string(url));
#endif
}

void Application::SetHeadless(bool headless) {
  State().headless = headless;
}
bool Application::IsHeadless() {
  return State().headless;
}

void Application::SetClipboardText(std::string text) {
  Journal::Add("clipboard", {{"text", text}});
  if (UseSystemClipboard() && SDL_SetClipboardText(text.c_str()) != 0) {
    Log::Warning(std::string("application: cannot set the clipboard: ") + SDL_GetError());
  }
  // The copy in memory is kept even when a system clipboard is in use, as GetClipboardText() falls
  // back on it if SDL returns null.
  State().clipboard = std::move(text);
}

std::string Application::GetClipboardText() {
  if (UseSystemClipboard()) {
    if (char* text = SDL_GetClipboardText()) {
      // SDL hands over ownership of the buffer, so the text is copied before SDL_free releases it.
      std::string result(text);
      SDL_free(text);
      return result;
    }
  }
  return State().clipboard;
}

}  // namespace engine
