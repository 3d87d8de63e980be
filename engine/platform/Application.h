#pragma once
// Application services the game asks the platform for: version, data folder, system language,
// quit, opening a URL in the browser, the clipboard.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Application {
 public:
  static std::string Version();

  // The program's name as the player's folders know it ("<data home>/<name>", an installed
  // copy's "share/<name>/Assets"). The program passes it before anything asks; until then it is
  // the executable's own file name.
  static const std::string& ProductName();
  static void SetProductName(std::string name);

  // Where the store and the log live: the driver's --data-dir when set, else
  // $XDG_DATA_HOME/<product>, else $HOME/.local/share/<product>. Created when asked for.
  static std::filesystem::path PersistentDataPath();
  // An empty path goes back to the default.
  static void SetPersistentDataPath(std::filesystem::path path);
  // What a run can make again (the raster cache), what it keeps between runs that is no record
  // (the log, the window's place), and the player's own settings files: $XDG_CACHE_HOME,
  // $XDG_STATE_HOME and $XDG_CONFIG_HOME (else ~/.cache, ~/.local/state, ~/.config), each with
  // the product's name; all three the data folder itself when the driver set one (--data-dir),
  // so such a run keeps everything in one place. Created when asked for.
  static std::filesystem::path CachePath();
  static std::filesystem::path StatePath();
  static std::filesystem::path ConfigPath();

  // The device's language as an engine language name ("ChineseSimplified", "English", ...,
  // "Unknown"), from the override, else the locale (LC_ALL, LC_MESSAGES, LANG, LANGUAGE).
  static std::string SystemLanguage();
  // The driver's --system-language; empty clears it.
  static void SetSystemLanguageOverride(std::string language);
  // One locale text ("zh_TW.UTF-8", "zh-Hant", "en_US", "C") to its language name.
  static std::string LanguageFromLocale(std::string_view locale);

  // The frame loop ends the run when asked (by the game, or by a quit signal: see Signals).
  static void Quit();
  static bool QuitRequested();
  static void ResetQuit();

  // What must be done before a run that cannot go on leaves the process (stop the sound, close
  // the store); the driver sets it once it has opened them.
  static void SetBeforeLeaving(std::function<void()> steps);
  // Ends the process now, without going back to the frame loop and without running destructors
  // (a window's, against a display that is gone, would never return): the steps above run once,
  // then the line is logged as a warning and the process exits with `code`.
  [[noreturn]] static void Leave(std::string_view line, int code);

  // The frame loop builds the scene again, from the store, as a start does, once the frame that
  // asked has ended (a change of language rebuilds every window in the new one).
  static void RequestSceneRebuild();
  static bool TakeSceneRebuildRequest();
  // Set by the frame loop while it tears down and builds a scene for such a request, and kept
  // until the next start: a rebuild is not a start of the game.
  static void SetSceneRebuild(bool rebuild);
  static bool IsSceneRebuild();

  // Only http:// and https:// URLs with a host, in URL characters (no spaces or controls).
  static bool IsOpenableUrl(std::string_view url);
  // Records the URL in the journal; a refused one gets a warning and false. Headless, nothing
  // is launched; otherwise the desktop's xdg-open gets it, without waiting for it.
  static bool OpenURL(std::string_view url);

  // Headless (the default until the window front end says otherwise): no browser is started and
  // the clipboard lives in memory.
  static void SetHeadless(bool headless);
  static bool IsHeadless();

  // Writes are recorded in the journal. The system clipboard is used when a window is up (SDL
  // video initialised), otherwise one kept in memory.
  static void SetClipboardText(std::string text);
  static std::string GetClipboardText();
};

}  // namespace engine
