#include "engine/platform/Application.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/platform/Journal.h"
#include "engine/platform/Log.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, removes) an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied before the change, since setenv may invalidate the pointer getenv
  // returned. The name is kept as a pointer, so it must outlive this object; string literals do.
  ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
    if (const char* old = std::getenv(name)) saved = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A variable that did not exist before is removed again. Guards in one scope end in reverse
  // order, so nested guards on the same variable unwind correctly.
  ~ScopedEnv() {
    if (saved) {
      setenv(name, saved->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // A copy would restore the variable a second time, at the end of its own scope.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name;
  std::optional<std::string> saved;
};

class ApplicationTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on to build paths
  // from an empty folder name.
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    Log::SetQuiet(true);
    Journal::Clear();
  }
  // Runs after failed tests too. Going back to headless matters most: a later test that opens a
  // URL would otherwise start a real desktop opener.
  void TearDown() override {
    Application::SetHeadless(true);
    Application::SetSystemLanguageOverride("");
    Application::SetPersistentDataPath({});
    Application::ResetQuit();
    Log::SetQuiet(false);
    Journal::Clear();
  }
  test::TestFolder folder;
};

// Case does not matter, and '-' and '_' both separate parts. For Chinese the script outranks the
// region: zh_Hant_CN is traditional and zh-Hans-HK simplified. A region must match whole, so
// zh_TWN falls back to simplified. In a colon list the first entry decides, C and POSIX count as
// English, and a language outside the table's known ones gives Unknown.
TEST(ApplicationLanguageTest, LocaleNamesMapToEngineLanguages) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"zh_CN.UTF-8", "ChineseSimplified"},
      {"zh_SG", "ChineseSimplified"},
      {"zh", "ChineseSimplified"},
      {"zh-Hans", "ChineseSimplified"},
      {"zh-Hans-HK", "ChineseSimplified"},
      {"zh_TW.UTF-8", "ChineseTraditional"},
      {"zh_HK", "ChineseTraditional"},
      {"zh_MO.UTF-8", "ChineseTraditional"},
      {"zh-Hant", "ChineseTraditional"},
      {"zh_Hant_CN", "ChineseTraditional"},
      {"zh-tw", "ChineseTraditional"},
      {"en_US.UTF-8", "English"},
      {"en_GB.ISO-8859-15@euro", "English"},
      {"EN_us", "English"},
      {"ja_JP.UTF-8", "Japanese"},
      {"ko_KR.EUC-KR", "Korean"},
      {"fr_FR", "French"},
      {"de_DE.UTF-8", "German"},
      {"es_MX", "Spanish"},
      {"ru_RU.KOI8-R", "Russian"},
      {"pt_BR", "Portuguese"},
      {"it_IT", "Italian"},
      {"fr_CA:en_US:en", "French"},
      {"C", "English"},
      {"C.UTF-8", "English"},
      {"POSIX", "English"},
      {"", "English"},
      {"xx_YY", "Unknown"},
      {"tlh", "Unknown"},
      {"en_US.UTF-8@merchant", "English"},
      {"zh_CN.UTF-8@Hant", "ChineseTraditional"},
      {"zh_TWN", "ChineseSimplified"},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(Application::LanguageFromLocale(locale), language) << "locale " << locale;
  }
}

// The order is LC_ALL, LC_MESSAGES, LANG, then LANGUAGE. In the second row LC_ALL is absent, so
// ja_JP decides although LANG says fr_FR and LANGUAGE says de.
TEST_F(ApplicationTest, SystemLanguageReadsTheLocaleVariablesInOrder) {
  struct Case {
    std::optional<std::string> lcAll, lcMessages, lang, language;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"zh_TW.UTF-8", "ja_JP", "en_US", "de", "ChineseTraditional"},
      {std::nullopt, "ja_JP.UTF-8", "fr_FR", "de", "Japanese"},
      {"", "", "zh_CN.UTF-8", "de", "ChineseSimplified"},
      {std::nullopt, std::nullopt, std::nullopt, "de:en", "German"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "English"},
  };
  for (const Case& c : cases) {
    // The guards last for one pass of the loop, so each row starts from the original environment
    // and not from the row before.
    ScopedEnv lcAll("LC_ALL", c.lcAll), lcMessages("LC_MESSAGES", c.lcMessages),
        lang("LANG", c.lang), language("LANGUAGE", c.language);
    EXPECT_EQ(Application::SystemLanguage(), c.expected);
  }

  ScopedEnv lcAll("LC_ALL", "en_US.UTF-8");
  // The override wins even over LC_ALL, the strongest of the variables; once it is cleared, the
  // locale counts again.
  Application::SetSystemLanguageOverride("ChineseTraditional");
  EXPECT_EQ(Application::SystemLanguage(), "ChineseTraditional");
  Application::SetSystemLanguageOverride("");
  EXPECT_EQ(Application::SystemLanguage(), "English");
}

TEST(ApplicationUrlTest, OnlyWebUrlsAreOpenable) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://example.com", true},
      {"https://example.com/path?q=1&r=2#top", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"HtTp://x", true},
      {"https://a.example/%E4%B8%AD?id=1", true},
      {"https://m.tb.cn/h.abc?sm=1;x='y'", true},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"http://x y", false},
      {"http://x\ny", false},
      {"http://x\t", false},
      {"https://x\x7f", false},
      {" https://x", false},
      {"https://x/\"><b>", false},
      {"https://x/`id`", false},
      {"https://x/中文", false},
      {"ftp://example.com", false},
      {"mailto:someone@example.com", false},
      {"http:/example.com", false},
      {"http://", false},
      {"https:///etc/passwd", false},
      {"", false},
  };
  for (const auto& [url, openable] : cases) {
    EXPECT_EQ(Application::IsOpenableUrl(url), openable) << "url " << url;
  }
}

TEST_F(ApplicationTest, OpenedAndRefusedUrlsAreRecorded) {
  EXPECT_TRUE(Application::IsHeadless());
  EXPECT_TRUE(Application::OpenURL("https://example.com/app"));
  EXPECT_FALSE(Application::OpenURL("javascript:alert(1)"));

  nlohmann::json entries = Journal::Take();
  // Two calls leave three entries: each URL is recorded, the refused one included, and the refusal
  // adds a warning that quotes it.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], nlohmann::json({{"kind", "url"}, {"url", "https://example.com/app"}}));
  EXPECT_EQ(entries[1], nlohmann::json({{"kind", "url"}, {"url", "javascript:alert(1)"}}));
  EXPECT_EQ(entries[2]["kind"], "log");
  EXPECT_EQ(entries[2]["level"], "warning");
  EXPECT_NE(entries[2]["text"].get<std::string>().find("javascript:alert(1)"), std::string::npos);
}

// With a desktop, the opener gets the URL as exactly one argument (no shell splits it at '&' or
// ';') and no child process is left behind to reap.
TEST_F(ApplicationTest, DesktopOpenerGetsTheUrlAsOneArgument) {
  fs::path bin = folder.Path() / "bin";
  fs::create_directories(bin);
  fs::path record = folder.Path() / "opened.txt";
  fs::path opener = bin / "xdg-open";
  // The script writes its argument count and first argument to a .tmp file and then renames it.
  // The wait below only checks that the record exists, so without the rename it could read a
  // half-written file. The temporary stream closes at the end of this statement, before the script
  // is run.
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << record.string()
                        << ".tmp' && mv '" << record.string() << ".tmp' '" << record.string()
                        << "'\n";
  fs::permissions(opener, fs::perms::owner_all);
  ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");

  Application::SetHeadless(false);
  // A shell would cut this at '&' and ';', run $(id) and strip the quotes, so any of these would
  // show in the recorded argument.
  const std::string url = "https://example.com/?a=1&b=$(id);c='x'";
  ASSERT_TRUE(Application::OpenURL(url));
  // waitpid returns -1 with ECHILD only when the process has no children at all; a child still
  // running would give 0. WNOHANG keeps the check from blocking, and errno is cleared so that an
  // old value cannot pass for the answer.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  // The opener runs on its own; give it time to write what it was given.
  for (int i = 0; i < 1000 && !fs::exists(record); ++i) {
    // At most 1000 waits of 20 ms, about 20 seconds; the loop ends as soon as the record appears.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::ifstream in(record);
  std::string count, argument;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, url);
}

TEST_F(ApplicationTest, MissingDesktopOpenerIsReported) {
  // This folder is never created, so the search finds no program, not even an xdg-open installed
  // on the machine.
  ScopedEnv path("PATH", (folder.Path() / "empty").string());
  Application::SetHeadless(false);
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  nlohmann::json entries = Journal::Take();
  // The first entry is the URL itself, recorded although nothing could open it; the second is the
  // warning naming the missing program.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1]["level"], "warning");
  EXPECT_NE(entries[1]["text"].get<std::string>().find("xdg-open"), std::string::npos);
}

TEST_F(ApplicationTest, ClipboardWritesAreRecordedAndReadBack) {
  Application::SetClipboardText("https://example.com/活动");
  EXPECT_EQ(Application::GetClipboardText(), "https://example.com/活动");
  EXPECT_EQ(Journal::Take(),
            nlohmann::json::array({{{"kind", "clipboard"}, {"text", "https://example.com/活动"}}}));
}

TEST_F(ApplicationTest, ClipboardUsesTheSystemOneOnlyWithAWindow) {
  // The dummy driver gives SDL a working clipboard without a display, so the test also runs on a
  // machine with no desktop.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_SetClipboardText("before");

  // A headless write stays in the engine's own memory, so SDL must still hold "before".
  Application::SetClipboardText("headless copy");
  // SDL hands out an allocated copy, which the caller has to release with SDL_free.
  char* system = SDL_GetClipboardText();
  EXPECT_STREQ(system, "before");
  SDL_free(system);

  Application::SetHeadless(false);
  Application::SetClipboardText("windowed copy");
  system = SDL_GetClipboardText();
  EXPECT_STREQ(system, "windowed copy");
  SDL_free(system);
  // Acts as another program copying something: with a window the read has to ask the system, not
  // repeat the engine's last write.
  SDL_SetClipboardText("copied elsewhere");
  EXPECT_EQ(Application::GetClipboardText(), "copied elsewhere");

  // The answer afterwards shows two things: the windowed write was also kept in memory, and
  // reading "copied elsewhere" did not replace it.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Without video the memory clipboard answers again.
  EXPECT_EQ(Application::GetClipboardText(), "windowed copy");
}

TEST_F(ApplicationTest, DataFolderFollowsXdgThenHomeUnlessSet) {
  // Until the program names itself, the folder is named after the executable.
  EXPECT_EQ(Application::ProductName(), "engine_tests");
  Application::SetProductName("tankmerge");
  fs::path xdg = folder.Path() / "xdg";
  fs::path home = folder.Path() / "home";
  {
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.string()), homeEnv("HOME", home.string());
    // Asking for the path also creates the folder, so this call must come before the directory
    // check.
    EXPECT_EQ(Application::PersistentDataPath(), xdg / "tankmerge");
    EXPECT_TRUE(fs::is_directory(xdg / "tankmerge"));
  }
  // An unset or relative XDG_DATA_HOME is passed over, and the folder under HOME is used instead.
  for (std::optional<std::string> ignoredXdg :
       {std::optional<std::string>(), std::optional<std::string>(""),
        std::optional<std::string>("relative/data")}) {
    ScopedEnv xdgEnv("XDG_DATA_HOME", ignoredXdg), homeEnv("HOME", home.string());
    EXPECT_EQ(Application::PersistentDataPath(), home / ".local" / "share" / "tankmerge");
    EXPECT_TRUE(fs::is_directory(home / ".local" / "share" / "tankmerge"));
  }

  ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.string());
  // A chosen folder is taken as it is, without the product name added, and missing parents are
  // created. It wins over XDG_DATA_HOME, which is still set here.
  Application::SetPersistentDataPath(folder.Path() / "chosen" / "data");
  EXPECT_EQ(Application::PersistentDataPath(), folder.Path() / "chosen" / "data");
  EXPECT_TRUE(fs::is_directory(folder.Path() / "chosen" / "data"));
  Application::SetPersistentDataPath({});
  EXPECT_EQ(Application::PersistentDataPath(), xdg / "tankmerge");
}

TEST_F(ApplicationTest, CacheStateAndSettingsFollowXdgOrTheHomeOrTheChosenDataFolder) {
  Application::SetProductName("tankmerge");
  const fs::path home = folder.Path() / "home";
  struct Folder {
    const char* variable;
    // A plain function pointer lets the three static path functions share one set of checks.
    fs::path (*path)();
    fs::path inHome;
  } folders[] = {
      {"XDG_CACHE_HOME", &Application::CachePath, ".cache"},
      {"XDG_STATE_HOME", &Application::StatePath, fs::path(".local") / "state"},
      {"XDG_CONFIG_HOME", &Application::ConfigPath, ".config"},
  };
  ScopedEnv homeEnv("HOME", home.string());
  for (const Folder& f : folders) {
    SCOPED_TRACE(f.variable);
    const fs::path xdg = folder.Path() / f.variable;
    {
      ScopedEnv xdgEnv(f.variable, xdg.string());
      EXPECT_EQ(f.path(), xdg / "tankmerge");
      EXPECT_TRUE(fs::is_directory(xdg / "tankmerge"));
    }
    {
      ScopedEnv xdgEnv(f.variable, std::string("relative/folder"));
      EXPECT_EQ(f.path(), home / f.inHome / "tankmerge");
    }
    // A run given its data folder keeps everything in it.
    ScopedEnv xdgEnv(f.variable, xdg.string());
    // All three functions now return this same folder, with no product name and no subfolder for
    // cache, state or settings, although the XDG variable is set.
    Application::SetPersistentDataPath(folder.Path() / "chosen");
    EXPECT_EQ(f.path(), folder.Path() / "chosen");
    // Without this the next pass would still get the chosen folder and fail its first check.
    Application::SetPersistentDataPath({});
  }
}

// Quit does not end the process: it raises the flag and logs one line, and the flag stays up until
// ResetQuit.
TEST_F(ApplicationTest, QuitIsAFlagTheLoopReads) {
  EXPECT_FALSE(Application::QuitRequested());
  Application::Quit();
  EXPECT_TRUE(Application::QuitRequested());
  EXPECT_EQ(Journal::Take(), nlohmann::json::parse(R"([
    {"kind": "log", "level": "info", "text": "application quit requested"}])"));
  Application::ResetQuit();
  EXPECT_FALSE(Application::QuitRequested());
}

}  // namespace
}  // namespace engine
