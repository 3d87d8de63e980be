// The bucket gateway: public URLs, cache files, and what the caller hears when things fail.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/platform/Application.h"
#include "tests/online/OnlineFixture.h"

namespace tankmerge::test {
namespace {

// Runs the bucket gateway on a local copy of the sample bucket, so no server is needed. The tests
// put objects into that copy or remove them, call the gateway, and compare the callback results,
// the cache files in the data folder and the journal's log lines. Downloads and the version text
// answer inside the call, while cache reads go through the live manager instance and answer on a
// later frame, so that test boots the screen first.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class OssManagerTest : public OnlineFixture {};

TEST_F(OssManagerTest, NamesFollowTheBucketsPublicForm) {
  OssConfig config = OssConfig::Embedded();
  config.bucketName = "tankmerge";
  config.storageDomain = "oss.example.com";
  // Replaces the bucket folder set by the fixture; TearDown configures the embedded settings
  // again, so this bucket name does not reach the next test.
  OssManager::Configure(config);
  EXPECT_EQ(OssManager::PublicUrl("adb/1.jpg"), "https://tankmerge.oss.example.com/adb/1.jpg");
  EXPECT_EQ(OssManager::ObjectKey("adb/", "1.jpg"), "adb/1.jpg");
  // An empty path must not leave a slash at the front of the key.
  EXPECT_EQ(OssManager::ObjectKey("", "1.jpg"), "1.jpg");
  EXPECT_EQ(OssManager::CachePath("http.txt"), DataFolder().string() + "/blorhttp.txt");
  EXPECT_EQ(OssManager::EditionName(VersionType::AndroidTest), "AndroidTest");

  std::string now = OssManager::DateTimeQuery();
  EXPECT_EQ(now, "20270105100000");
  // The last two digits are seconds, so moving the clock by one second is enough to change the
  // text.
  engine::WallClock::Advance(1);
  EXPECT_NE(OssManager::DateTimeQuery(), now);
}

TEST_F(OssManagerTest, DownloadsUnderAnyPathShareOneCacheFileAndReportBeforeReturning) {
  PutObject("adb/x.txt", "from adb");
  PutObject("x.txt", "from the root");
  std::vector<bool> results;
  OssManager::HttpLoadFile("x.txt", "adb", [&](bool ok) {
    results.push_back(ok);
    EXPECT_EQ(ReadAll(DataFolder() / "blorx.txt"), "from adb");
  });
  ASSERT_EQ(results, std::vector<bool>{true});
  OssManager::HttpLoadFile("x.txt", "", [&](bool ok) { results.push_back(ok); });
  // The cache name is built from the file name without its path, so this second x.txt has
  // overwritten the first.
  EXPECT_EQ(ReadAll(DataFolder() / "blorx.txt"), "from the root");

  OssManager::HttpLoadFile("missing.txt", "adb", [&](bool ok) { results.push_back(ok); });
  OssManager::HttpLoadFile("../records.db", "adb", [&](bool ok) { results.push_back(ok); });
  EXPECT_EQ(results, (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(LogLines("kv 加载网络文件失败: missing.txt"), 1);
  EXPECT_FALSE(std::filesystem::exists(DataFolder() / "blormissing.txt"));
  OssManager::HttpLoadFile("missing.txt", "adb", {});  // no callback: only the log
}

TEST_F(OssManagerTest, CacheReadsAnswerOnALaterFrameOrOnlyLog) {
  ASSERT_NE(Boot(), nullptr);
  Frames(2);  // the advert list's own first read is answered
  // LogLines counts from the last clear, so the counts below cover only the reads made here.
  engine::Journal::Clear();
  OssManager* oss = OssManager::instance.get();
  ASSERT_NE(oss, nullptr);
  PutObject("adb/note.txt", "hello");
  OssManager::HttpLoadFile("note.txt", "adb", {});
  int calls = 0;
  std::string text;
  // Starts as a real sprite, so a null at the end can only have come from the callback.
  std::shared_ptr<engine::Sprite> picture = std::make_shared<engine::Sprite>();
  oss->LoadTxt("note.txt", [&](const std::string& t) { text = t, ++calls; });
  oss->LoadTxt("never.txt", [&](const std::string&) { ++calls; });
  oss->LoadImg("never.jpg", [&](auto) { ++calls; });
  oss->LoadImg("note.txt", [&](auto p) { picture = p, ++calls; });
  EXPECT_EQ(calls, 0);
  Frames(1);
  // Two of the four reads answer: note.txt as text and note.txt as a picture. The two files that
  // are not in the cache only log, and their callbacks are never called.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(picture, nullptr);  // there, but no picture: an empty one
  EXPECT_EQ(LogLines("本地加载文本报错:"), 1);
  EXPECT_EQ(LogLines("本地加载图片报错:"), 1);
}

TEST_F(OssManagerTest, TheVersionTextIsWholeOrEmpty) {
  std::vector<std::string> texts;
  auto collect = [&](const std::string& t) { texts.push_back(t); };
  OssManager::GetVersionInfo(collect);
  PutObject("config/AndroidTest.txt", " 新版本 https://example.com/a.apk\n");
  OssManager::GetVersionInfo(collect);
  RemoveObject("config/AndroidTest.txt");
  OssManager::GetVersionInfo(collect);
  // The untouched sample bucket and the removed object both give an empty text, so a caller cannot
  // tell them apart. A text that is there arrives with its leading space and line feed intact.
  EXPECT_EQ(texts, (std::vector<std::string>{"", " 新版本 https://example.com/a.apk\n", ""}));
}

TEST_F(OssManagerTest, AnUploadWithoutAServerOnlyLogs) {
  OssManager::UploadingTxt("a.txt", "content", "test");
  EXPECT_EQ(LogLines("kv :上传失败"), 1);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace tankmerge::test
