// The bucket gateway: public URLs, cache files, and what the caller hears when things fail.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/platform/Application.h"
#include "online/OnlineLimits.h"
#include "tests/engine/assets/HostilePictures.h"
#include "tests/online/OnlineFixture.h"

namespace tankmerge::test {
namespace {

// Checks OssManager against a folder that stands in for the bucket, reading the cache files it
// leaves in the data folder. Its static calls download, upload and fetch the version text, and
// report through a callback before they return. Reads from the cache are different: they need a
// booted screen, because they go through the live instance and answer on a later frame. Most
// failures show as a false, an empty text or a null picture plus a log line, and the tests check
// these together with what is left on disk.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OssManagerTest : public OnlineFixture {};

TEST_F(OssManagerTest, NamesFollowTheBucketsPublicForm) {
  // Replaces the folder configuration of the fixture with one that has a public domain; the
  // fixture's TearDown puts the embedded one back.
  OssConfig config = OssConfig::Embedded();
  config.bucketName = "tankmerge";
  config.storageDomain = "oss.example.com";
  OssManager::Configure(config);
  EXPECT_EQ(OssManager::PublicUrl("adb/1.jpg"), "https://tankmerge.oss.example.com/adb/1.jpg");
  // A path that already ends in a slash gets no second one, and an empty path gets none at all, so
  // the key never starts with a slash.
  EXPECT_EQ(OssManager::ObjectKey("adb/", "1.jpg"), "adb/1.jpg");
  EXPECT_EQ(OssManager::ObjectKey("", "1.jpg"), "1.jpg");
  EXPECT_EQ(OssManager::CachePath("http.txt"), DataFolder().string() + "/blorhttp.txt");
  EXPECT_EQ(OssManager::EditionName(VersionType::AndroidTest), "AndroidTest");

  // Fourteen digits taken from the game's wall clock. That clock moves only when told to, so an
  // exact value can be expected, and an advance of 1 is enough to change it.
  std::string now = OssManager::DateTimeQuery();
  EXPECT_EQ(now, "20270105100000");
  engine::WallClock::Advance(1);
  EXPECT_NE(OssManager::DateTimeQuery(), now);
}

TEST_F(OssManagerTest, DownloadsUnderAnyPathShareOneCacheFileAndReportBeforeReturning) {
  PutObject("adb/x.txt", "from adb");
  PutObject("x.txt", "from the root");
  std::vector<bool> results;
  // The callback runs inside the call: the cache file is already written when it fires, and the
  // result can be checked on the next line without stepping a frame.
  OssManager::HttpLoadFile("x.txt", "adb", [&](bool ok) {
    results.push_back(ok);
    EXPECT_EQ(ReadAll(DataFolder() / "blorx.txt"), "from adb");
  });
  ASSERT_EQ(results, std::vector<bool>{true});
  // The path is no part of the cache name, so this second x.txt overwrites the first. Whoever
  // needs both must read one before loading the other.
  OssManager::HttpLoadFile("x.txt", "", [&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(ReadAll(DataFolder() / "blorx.txt"), "from the root");

  OssManager::HttpLoadFile("missing.txt", "adb", [&](bool ok) { results.push_back(ok); });
  // A name that climbs out of its folder ends as an ordinary failure, reported with false.
  OssManager::HttpLoadFile("../records.db", "adb", [&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(LogLines("kv 加载网络文件失败: missing.txt"), 1);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "blormissing.txt"));
  OssManager::HttpLoadFile("missing.txt", "adb", {});  // no callback: only the log
}

TEST_F(OssManagerTest, CacheReadsAnswerOnALaterFrameOrOnlyLog) {
  ASSERT_NE(Boot(), nullptr);
  Frames(2);  // the advert list's own first read is answered
  engine::Journal::Clear();
  OssManager* oss = OssManager::instance.get();
  ASSERT_NE(oss, nullptr);
  PutObject("adb/note.txt", "hello");
  OssManager::HttpLoadFile("note.txt", "adb", {});
  int calls = 0;
  std::string text;
  // Starts as a real sprite, so finding null later proves that the callback ran and handed over an
  // empty picture.
  std::shared_ptr<engine::Sprite> picture = std::make_shared<engine::Sprite>();
  oss->LoadTxt("note.txt", [&](const std::string& t) { text = t, ++calls; });
  // A file that is not in the cache produces a log line and no callback. Of the four reads two
  // answer, hence 2 calls below; a caller that waits for an answer here would wait for good.
  oss->LoadTxt("never.txt", [&](const std::string&) { ++calls; });
  oss->LoadImg("never.jpg", [&](auto) { ++calls; });
  oss->LoadImg("note.txt", [&](auto p) { picture = p, ++calls; });
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(picture, nullptr);  // there, but no picture: an empty one
  EXPECT_EQ(LogLines("本地加载文本报错:"), 1);
  EXPECT_EQ(LogLines("本地加载图片报错:"), 1);
}

// The text arrives byte for byte, with its leading space and line feed, and a missing object gives
// an empty text rather than no callback.
TEST_F(OssManagerTest, TheVersionTextIsWholeOrEmpty) {
  std::vector<std::string> texts;
  auto collect = [&](const std::string& t) { texts.push_back(t); };
  OssManager::GetVersionInfo(collect);
  PutObject("config/AndroidTest.txt", " 新版本 https://example.com/a.apk\n");
  OssManager::GetVersionInfo(collect);
  RemoveObject("config/AndroidTest.txt");
  OssManager::GetVersionInfo(collect);
  EXPECT_EQ(texts, (std::vector<std::string>{"", " 新版本 https://example.com/a.apk\n", ""}));
}

TEST_F(OssManagerTest, AVersionTextOverTheLimitIsNoneAndALateOneIsTheLastRunsText) {
  std::vector<std::string> texts;
  auto collect = [&](const std::string& t) { texts.push_back(t); };
  const std::string link = "https://example.com/a.apk ";
  // The link and its space take 26 bytes, so at a limit of 4096 bytes 4070 letters fill it
  // exactly. One byte more and the whole text is dropped, not shortened.
  const std::string atLimit =
      link + std::string(OnlineLimits::MaxVersionTextBytes - link.size(), 'x');
  PutObject("config/AndroidTest.txt", atLimit);
  OssManager::GetVersionInfo(collect);
  PutObject("config/AndroidTest.txt", atLimit + "x");
  OssManager::GetVersionInfo(collect);
  EXPECT_EQ(texts, (std::vector<std::string>{atLimit, ""}));
  EXPECT_EQ(LogLines("the version text is more than 4096 bytes"), 1);

  // A start whose bucket answers too late shows what the last answer said.
  ASSERT_NE(Boot(), nullptr);
  OssManager* oss = OssManager::instance.get();
  ASSERT_NE(oss, nullptr);
  PutObject("config/AndroidTest.txt", link);
  texts.clear();
  OssManager::GetVersionInfo(collect);
  // A budget of zero seconds is spent from the start, which plays a late bucket without waiting.
  // The object is emptied next, so the link in the second answer can come only from what the first
  // one kept.
  oss->startBudget = DownloadBudget(0);
  PutObject("config/AndroidTest.txt", "");
  OssManager::GetVersionInfo(collect);
  EXPECT_EQ(texts, (std::vector<std::string>{link, link}));
  EXPECT_EQ(LogLines("the version text came too late"), 1);
  // A clear answer, even "no such text", replaces what the last run kept.
  oss->startBudget = DownloadBudget(OnlineLimits::StartDownloadSeconds);
  RemoveObject("config/AndroidTest.txt");
  OssManager::GetVersionInfo(collect);
  // The removed object has just been answered with an empty text, so this late call repeats that
  // and not the older link.
  oss->startBudget = DownloadBudget(0);
  OssManager::GetVersionInfo(collect);
  EXPECT_EQ(texts, (std::vector<std::string>{link, link, "", ""}));
}

TEST_F(OssManagerTest, OnceTheBudgetIsSpentDownloadsFailAtOnceWithoutAsking) {
  PutObject("adb/x.txt", "x");
  DownloadBudget budget(OnlineLimits::ActionDownloadSeconds);
  std::vector<bool> results;
  OssManager::HttpLoadFile(
      "x.txt", "adb", [&](bool ok) { results.push_back(ok); }, &budget);
  // The first download has used up part of the time it was given, so one budget can be handed to
  // several downloads in a row.
  EXPECT_LT(budget.RemainingMs(), static_cast<long>(OnlineLimits::ActionDownloadSeconds * 1000));
  EXPECT_FALSE(budget.Spent());
  DownloadBudget spent(0);
  EXPECT_TRUE(spent.Spent());
  // The first download left this file; with it gone, its absence below shows that the second call
  // wrote nothing.
  std::filesystem::remove(DataFolder() / "blorx.txt");
  OssManager::HttpLoadFile(
      "x.txt", "adb", [&](bool ok) { results.push_back(ok); }, &spent);
  EXPECT_EQ(results, (std::vector<bool>{true, false}));
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "blorx.txt"));
  EXPECT_EQ(LogLines("the time for these downloads is spent"), 1);
}

TEST_F(OssManagerTest, ACachedPictureThatDoesNotDecodeIsRemoved) {
  ASSERT_NE(Boot(), nullptr);
  OssManager* oss = OssManager::instance.get();
  ASSERT_NE(oss, nullptr);
  for (const std::string& bytes :
       {engine::test::PngDeclaring(30000, 30000), std::string("<html>")}) {
    // Placed in the cache by hand, without a download, as if left by an earlier run. Removing such
    // a file is what lets a later start notice that it is missing and fetch it again.
    std::ofstream(DataFolder() / "blor1.jpg", std::ios::binary) << bytes;
    std::shared_ptr<engine::Sprite> picture = std::make_shared<engine::Sprite>();
    oss->LoadImg("1.jpg", [&](auto p) { picture = p; });
    Frames(1);
    EXPECT_EQ(picture, nullptr);
    EXPECT_FALSE(std::filesystem::exists(DataFolder() / "blor1.jpg"));
  }
}

TEST_F(OssManagerTest, AnUploadWithoutAServerOnlyLogs) {
  // The bucket is a plain folder here, so there is no server to take the upload; the caller gets
  // no callback, just the log line.
  OssManager::UploadingTxt("a.txt", "content", "test");
  EXPECT_EQ(LogLines("kv :上传失败"), 1);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace tankmerge::test
