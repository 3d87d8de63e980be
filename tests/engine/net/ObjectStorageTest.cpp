// The object-storage client's URL handling and its stand-in folder; the real server is met by
// the loopback integration tests (tests/online/s3).
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/net/ObjectStorage.h"
#include "engine/platform/Log.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

// A query or fragment is cut off first: "/adb/http.txt?20270105100000" gives "adb/http.txt". Paths
// with dot segments, doubled slashes, backslashes or percent escapes are refused whole rather than
// tidied up or decoded, and the caller sees the same empty key as for a URL with no path.
TEST(ObjectStorage, KeyOfUrlTakesOnlyPlainRelativeKeys) {
  struct Case {
    const char* url;
    const char* key;
  } cases[] = {
      {"https://b.host/adb/1.jpg", "adb/1.jpg"},
      {"https://b.host/adb/http.txt?20270105100000", "adb/http.txt"},
      {"https://b.host:9000/config/AndroidTest.txt#x", "config/AndroidTest.txt"},
      {"https://b.host/", ""},
      {"https://b.host", ""},
      {"https://b.host/adb/../../etc/passwd", ""},
      {"https://b.host/adb//1.jpg", ""},
      {"https://b.host/./1.jpg", ""},
      {"https://b.host/adb\\1.jpg", ""},
      {"https://b.host/%2e%2e/secret", ""},
      {"no-scheme/adb/1.jpg", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ObjectStorage::KeyOfUrl(c.url), c.key) << c.url;
}

// Slashes stay because they separate the parts of the key. Other unsafe characters are escaped
// byte by byte in UTF-8, so the two Chinese characters, three bytes each, become six escapes. A
// space becomes %20, not a plus sign, and a real plus becomes %2B.
TEST(ObjectStorage, EncodeKeyKeepsSlashesAndEscapesTheRest) {
  EXPECT_EQ(ObjectStorage::EncodeKey("adb/1.jpg"), "adb/1.jpg");
  EXPECT_EQ(ObjectStorage::EncodeKey("a b/c+d?#"), "a%20b/c%2Bd%3F%23");
  EXPECT_EQ(ObjectStorage::EncodeKey("广告"), "%E5%B9%BF%E5%91%8A");
}

// A bucket played by a temporary folder that holds one object, adb/http.txt, 35 bytes long.
class LocalBucket : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.Path() / "adb");
    std::ofstream(folder.Path() / "adb" / "http.txt") << "https://a.example#https://b.example";
  }
  // The limits are shared by the whole process. Without this, the 10-byte limit one test sets
  // would cut into later tests.
  void TearDown() override { HttpClient::SetLimits({}); }
  ObjectStorage Client() const {
    ObjectStorage::Options options;
    options.localRoot = folder.Path();
    return ObjectStorage(options);
  }
  test::TestFolder folder;
};

TEST_F(LocalBucket, GetReadsTheKeyOfTheUrlFromTheFolder) {
  // The host and the query play no part in finding the file. The '#' in the expected content is
  // stored data, not a URL fragment.
  auto result = Client().GetObject("https://tankmerge.bucket.local/adb/http.txt?20270105100000");
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(result.content, "https://a.example#https://b.example");
}

TEST_F(LocalBucket, MissingEscapingAndOversizedObjectsFailWithAReason) {
  // This file really exists where "adb/../outside.txt" would lead, so the read below fails because
  // the key is refused and not because nothing is there.
  std::ofstream(folder.Path() / "outside.txt") << "not in the bucket";
  auto missing = Client().GetObject("https://b.local/adb/9.jpg");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("no such object: adb/9.jpg"), std::string::npos);
  auto escaping = Client().GetObject("https://b.local/adb/../outside.txt");
  EXPECT_FALSE(escaping.ok);
  EXPECT_TRUE(escaping.content.empty());
  // The folder adb exists, but a directory is not an object.
  auto folderKey = Client().GetObject("https://b.local/adb");
  EXPECT_FALSE(folderKey.ok);

  HttpClient::Limits small;
  // The stored object has 35 bytes. The HTTP client's body limit also holds for reads from the
  // folder, and an object over it gives no content at all, not its first 10 bytes.
  small.maxBodyBytes = 10;
  HttpClient::SetLimits(small);
  auto big = Client().GetObject("https://b.local/adb/http.txt");
  EXPECT_FALSE(big.ok);
  EXPECT_TRUE(big.content.empty());
  EXPECT_NE(big.error.find("larger than 10 bytes"), std::string::npos) << big.error;
}

TEST_F(LocalBucket, PutNeedsAnEndpointAndHeaderSafeMetadata) {
  // The metadata here is acceptable, so the error can only be about the endpoint: a local folder
  // serves reads, not writes.
  auto local = Client().PutObject("tankmerge", "test/a.txt", "x", {{"myfied", "test"}});
  EXPECT_FALSE(local.ok);
  EXPECT_NE(local.error.find("no storage endpoint"), std::string::npos);

  ObjectStorage::Options options;
  options.endpoint = "s3.localhost:1";  // nothing listens: the metadata is refused before that
  options.accessKeyId = "id";
  options.accessKeySecret = "secret";
  ObjectStorage remote(options);
  // In turn, a name with a space, a value whose line break would start a header of its own, and an
  // empty name.
  for (auto meta : std::vector<ObjectStorage::Metadata>{
           {{"my field", "x"}}, {{"myfied", "a\r\nX-Evil: 1"}}, {{"", "x"}}}) {
    auto result = remote.PutObject("tankmerge", "a.txt", "x", meta);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("cannot be sent as a header"), std::string::npos) << result.error;
  }
  EXPECT_FALSE(remote.PutObject("tankmerge", "", "x", {}).ok);
}

TEST(HttpClient, RefusedConnectionsAndOtherSchemesFailAtOnce) {
  // Port 1 on loopback: nothing listens, so the connection is refused without waiting.
  HttpResponse refused = HttpClient::Get("http://127.0.0.1:1/adb/http.txt");
  EXPECT_FALSE(refused.ok);
  // Status 0 means that no HTTP response arrived, which tells a failed connection from a server's
  // error status.
  EXPECT_EQ(refused.status, 0);
  EXPECT_FALSE(refused.error.empty());

  HttpResponse file = HttpClient::Get("file:///etc/hostname");
  EXPECT_FALSE(file.ok);
  EXPECT_TRUE(file.body.empty());
}

TEST(HttpClient, WithoutLibcurlRequestsFailAtOnceWithTheReasonLoggedOnce) {
  std::vector<std::string> warnings;
  Log::SetQuiet(true);
  // The listener writes into a local vector by reference, so it must be removed before the test
  // returns.
  Log::SetListener([&warnings](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  HttpClient::UseLibrary("libcurl-not-installed.so.4");
  HttpResponse first = HttpClient::Get("http://127.0.0.1:1/adb/http.txt");
  HttpResponse second = HttpClient::Get("http://127.0.0.1:1/adb/http.txt");
  HttpClient::UseLibrary("");
  // With the system's libcurl again, the same request reaches the network and is refused there.
  HttpResponse refused = HttpClient::Get("http://127.0.0.1:1/adb/http.txt");
  // Detached before the first assertion that can leave the test early, so no failure leaves a
  // listener pointing at a dead vector.
  Log::SetListener(nullptr);
  Log::SetQuiet(false);

  for (const HttpResponse& r : {first, second}) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("libcurl cannot be loaded"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("libcurl-not-installed.so.4"), std::string::npos) << r.error;
  }
  // Both requests carry the reason in their own error, but only the first one logs it. The
  // assertion is fatal because the next line reads the first element.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("libcurl cannot be loaded"), std::string::npos) << warnings[0];
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.empty());
  // An error that does not speak of loading shows that the library was found again and the failure
  // came from the connection.
  EXPECT_EQ(refused.error.find("cannot be loaded"), std::string::npos) << refused.error;
}

}  // namespace
}  // namespace engine
