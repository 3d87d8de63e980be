// The bucket gateway against a real S3 server on loopback (s3rver behind a Signature V4 front,
// started by run-loopback-tests.sh), read back through an independent client (the AWS SDK).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/net/HttpClient.h"
#include "engine/net/ObjectStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "online/OssManager.h"
#include "tests/engine/platform/TestFolder.h"

namespace {

// Runs the storage code over real HTTP and HTTPS against a local S3 server whose ports, secret and
// client script arrive through environment variables. An unset variable reads as an empty string,
// which SetUp turns into a failed test. One side of each exchange goes through a separate client
// run as a shell command, so an error made alike in signing and reading cannot hide itself. The
// fixture records the log lines, and the tests judge failures by their number as well as by the
// cache files.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Parsing without exceptions returns a discarded value when the file is missing or is no JSON;
// SetUp's is_object check catches that.
nlohmann::json Ports() {
  std::ifstream in(Env("S3_TEST_PORTS"));
  return nlohmann::json::parse(in, nullptr, false);
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the independent client finds under a key.
nlohmann::json ReadBack(const std::string& key) {
  // The single quotes keep a key with spaces as one argument, so a key must not contain a single
  // quote itself.
  std::string command = "node '" + Env("S3_TEST_CLIENT") + "' get '" + key + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  pclose(pipe);
  // An object the client cannot find is reported as JSON with an "error" field, which the tests
  // compare with "NoSuchKey".
  return nlohmann::json::parse(out, nullptr, false);
}

void PutThroughClient(const std::string& key, const std::string& content) {
  engine::test::TestFolder folder;
  // The content travels as a file and not on the command line, so it may hold any bytes. The
  // unnamed stream is destroyed at the end of this statement, which flushes and closes the file
  // before the command reads it.
  std::ofstream(folder.Path() / "body", std::ios::binary) << content;
  std::string command = "node '" + Env("S3_TEST_CLIENT") + "' put '" + key + "' '" +
                        (folder.Path() / "body").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A loopback port nothing listens on.
int ClosedPort() {
  // The port in the zeroed address is 0, so bind lets the system choose a free one, and
  // getsockname reads it back before the socket is closed. As listen is never called, a connection
  // to that port is refused.
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  close(s);
  return ntohs(a.sin_port);
}

class StorageLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here ends SetUp, and the test body is then skipped, so no test runs
    // without a server.
    ports = Ports();
    ASSERT_TRUE(ports.is_object() && ports.contains("http"))
        << "run through run-loopback-tests.sh, which starts the server";
    secret = Env("S3_TEST_SECRET");
    ASSERT_FALSE(secret.empty());
    engine::Log::SetQuiet(true);
    // The listener holds a pointer to this fixture, so TearDown has to remove it before the object
    // goes.
    engine::Log::SetListener(
        [this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    engine::Application::SetPersistentDataPath(data.Path());
    OssManager::Configure(Config("http", ports["http"].get<int>()));
  }
  void TearDown() override {
    // Whatever happened, no line the game wrote holds the secret.
    for (const std::string& line : lines) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    // Empty limits bring back the client's defaults. Like the configuration, data path and log
    // settings below, they are process-wide and would otherwise reach the next test.
    engine::HttpClient::SetLimits({});
    OssManager::Configure(OssConfig::Embedded());
    engine::Application::SetPersistentDataPath({});
    engine::Log::SetListener({});
    engine::Log::SetQuiet(false);
  }

  OssConfig Config(const std::string& scheme, int port) const {
    std::string text = "endpoint = s3.localhost:" + std::to_string(port) +
                       "\naccess_key_id = AKIDTANKMERGELOOPBACK01\nbucket = tankmerge\n"
                       "scheme = " +
                       scheme + "\n";
    std::string error;
    // The secret is passed beside the text, never inside it.
    auto config = OssConfig::Parse(text, secret, error);
    EXPECT_TRUE(config) << error;
    // A function with a return value cannot use ASSERT, so a parse error is recorded above and an
    // empty configuration is returned.
    return config.value_or(OssConfig{});
  }
  int Logged(std::string_view part) const {
    int n = 0;
    for (const auto& line : lines) n += line.find(part) != std::string::npos;
    return n;
  }
  bool Download(const std::string& file, const std::string& path) {
    // HttpLoadFile calls back before it returns, so the local is set by the time it is read.
    bool result = false;
    OssManager::HttpLoadFile(file, path, [&](bool ok) { result = ok; });
    return result;
  }

  nlohmann::json ports;
  std::string secret;
  engine::test::TestFolder data;
  std::vector<std::string> lines;
};

TEST_F(StorageLoopback, AnUploadKeepsItsBytesAndMetadataForAnotherClient) {
  OssManager::UploadingTxt("note.txt", "坦克 tanks\n第二行", "test");
  EXPECT_EQ(Logged("kv :上传成功"), 1);
  nlohmann::json back = ReadBack("test/note.txt");
  EXPECT_EQ(back.value("body", ""), "坦克 tanks\n第二行");
  // The third argument names the folder of the key, and the same word is found under the metadata
  // name "myfied".
  EXPECT_EQ(back["metadata"].value("myfied", ""), "test");

  // A key with spaces and non-ASCII letters is signed as it is sent.
  engine::ObjectStorage::Options options;
  options.endpoint = "s3.localhost:" + std::to_string(ports["http"].get<int>());
  options.accessKeyId = "AKIDTANKMERGELOOPBACK01";
  options.accessKeySecret = secret;
  options.scheme = "http";
  auto put = engine::ObjectStorage(options).PutObject("tankmerge", "test/广告 1.txt", "x",
                                                      {{"edition", "AndroidTest"}});
  EXPECT_TRUE(put.ok) << put.error;
  EXPECT_EQ(ReadBack("test/广告 1.txt")["metadata"].value("edition", ""), "AndroidTest");
}

TEST_F(StorageLoopback, WritesWithAWrongSecretOrNoneAreRefused) {
  std::string error;
  auto wrong =
      OssConfig::Parse("endpoint = s3.localhost:" + std::to_string(ports["http"].get<int>()) +
                           "\naccess_key_id = AKIDTANKMERGELOOPBACK01\nbucket = "
                           "tankmerge\nscheme = http\n",
                       "NotTheSecret0000000000000000000", error);
  // A wrong secret is no parse error: the text is well formed, and the mismatch shows only when
  // the server checks the signature.
  ASSERT_TRUE(wrong) << error;
  OssManager::Configure(*wrong);
  OssManager::UploadingTxt("wrong.txt", "should not land", "test");
  EXPECT_EQ(Logged("kv :上传失败"), 1);
  EXPECT_EQ(Logged("HTTP 403 SignatureDoesNotMatch"), 1);
  // The refusal in the log is not enough; the other client confirms that nothing was stored.
  EXPECT_EQ(ReadBack("test/wrong.txt").value("error", ""), "NoSuchKey");

  // Sent through the bare HTTP client, so the request carries no signature at all. The server
  // answers AccessDenied here, against SignatureDoesNotMatch for the wrong secret.
  engine::HttpRequest anonymous;
  anonymous.method = "PUT";
  anonymous.url = "http://tankmerge.s3.localhost:" + std::to_string(ports["http"].get<int>()) +
                  "/test/anonymous.txt";
  anonymous.body = "should not land";
  engine::HttpResponse refused = engine::HttpClient::Send(anonymous);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.error, "HTTP 403 AccessDenied");
  EXPECT_EQ(ReadBack("test/anonymous.txt").value("error", ""), "NoSuchKey");
}

TEST_F(StorageLoopback, DownloadsFillTheCacheAndFailuresLeaveItAlone) {
  PutThroughClient("adb/http.txt", "https://a.example#https://b.example\n");
  PutThroughClient("config/AndroidTest.txt", "https://example.com/tankmerge-1.1.apk");
  EXPECT_TRUE(Download("http.txt", "adb"));
  EXPECT_EQ(ReadAll(data.Path() / "blorhttp.txt"), "https://a.example#https://b.example\n");
  std::string version;
  OssManager::GetVersionInfo([&](const std::string& t) { version = t; });
  EXPECT_EQ(version, "https://example.com/tankmerge-1.1.apk");

  EXPECT_FALSE(Download("missing.txt", "adb"));
  EXPECT_EQ(Logged("HTTP 404 NoSuchKey"), 1);
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "blormissing.txt"));

  // A body cut short or one past the cap is a failure, and the cache keeps what it had.
  std::ofstream(data.Path() / "blortruncated") << "earlier";
  EXPECT_FALSE(Download("truncated", "faults"));
  EXPECT_EQ(ReadAll(data.Path() / "blortruncated"), "earlier");
  EXPECT_FALSE(Download("oversized", "faults"));
  // The cap is 8 x 1024 x 1024 bytes, 8 MiB. No earlier copy exists for this name, so no file may
  // appear.
  EXPECT_EQ(Logged("larger than 8388608 bytes"), 1);
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "bloroversized"));
}

TEST_F(StorageLoopback, AServerThatIsDownOrStallsEndsInAFailure) {
  OssManager::Configure(Config("http", ClosedPort()));
  EXPECT_FALSE(Download("http.txt", "adb"));
  // The preset word shows that the callback really ran and delivered an empty text, and was not
  // just left out.
  std::string version = "unset";
  OssManager::GetVersionInfo([&](const std::string& t) { version = t; });
  EXPECT_EQ(version, "");

  // The whole-request limit of the game itself ends a server that never answers.
  OssManager::Configure(Config("http", ports["http"].get<int>()));
  EXPECT_FALSE(Download("slow", "faults"));
  // The refused connections above fail in another way, so the stalled server accounts for the
  // single timeout.
  EXPECT_EQ(Logged("timed out"), 1);
}

TEST_F(StorageLoopback, ABudgetEndsAStalledDownloadAndTheRestFailWithoutAsking) {
  engine::HttpClient::SetLimits({});  // the game's own: 15 s for a request
  PutThroughClient("adb/after.txt", "after");
  // Both downloads share this 0.3 s. The first uses it up waiting for a server that stalls, so the
  // second must fail at once although its object exists.
  DownloadBudget budget(0.3);
  const auto start = std::chrono::steady_clock::now();
  // Both start as true, so a false below can come only from the callbacks.
  bool stalled = true, after = true;
  OssManager::HttpLoadFile(
      "slow", "faults", [&](bool ok) { stalled = ok; }, &budget);
  OssManager::HttpLoadFile(
      "after.txt", "adb", [&](bool ok) { after = ok; }, &budget);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_FALSE(stalled);
  EXPECT_FALSE(after);
  EXPECT_TRUE(budget.Spent());
  EXPECT_EQ(Logged("timed out"), 1);
  EXPECT_EQ(Logged("the time for these downloads is spent"), 1);
  // Far from the request limit: the budget, not the 15 s, ended it.
  EXPECT_LT(took, std::chrono::seconds(5));
}

TEST_F(StorageLoopback, AnAnswerPastTheCallersCapIsRefusedAsTooLarge) {
  // 26 bytes of link and space plus 5000 make 5026: over the caller's 4096, yet far below the
  // general 8 MiB cap, so it is the caller's limit that acts.
  PutThroughClient("config/AndroidTest.txt", "https://example.com/a.apk " + std::string(5000, 'x'));
  engine::HttpRequest request;
  request.url = OssManager::PublicUrl("config/AndroidTest.txt");
  request.maxBodyBytes = 4096;
  engine::HttpResponse response = engine::HttpClient::Send(request);
  EXPECT_FALSE(response.ok);
  EXPECT_TRUE(response.tooLarge);
  // Nothing of the oversized answer is handed on, not even its first 4096 bytes, so a cut text
  // cannot pass for a whole one.
  EXPECT_TRUE(response.body.empty());
  std::string version = "unset";
  OssManager::GetVersionInfo([&](const std::string& t) { version = t; });
  EXPECT_EQ(version, "");
  EXPECT_EQ(Logged("the version text is more than 4096 bytes"), 1);
}

TEST_F(StorageLoopback, HttpsIsVerifiedAgainstTheConfiguredAuthority) {
  PutThroughClient("adb/tls.txt", "over tls");
  // The object was stored through the client and is now asked for on the HTTPS port, so scheme and
  // port have to change together.
  OssConfig config = Config("https", ports["https"].get<int>());
  OssManager::Configure(config);  // no CA file: the self-signed server is not trusted
  EXPECT_FALSE(Download("tls.txt", "adb"));
  EXPECT_GE(Logged("certificate"), 1);

  // Naming the authority file is the only change between the refused download and the one that
  // works, so the refusal came from the certificate check and not from the port, key or bucket.
  config.caFile = Env("S3_TEST_CA");
  OssManager::Configure(config);
  EXPECT_TRUE(Download("tls.txt", "adb"));
  EXPECT_EQ(ReadAll(data.Path() / "blortls.txt"), "over tls");
  // An upload takes the signed route, so this shows that signing works over TLS as well, with the
  // bytes confirmed by the other client.
  OssManager::UploadingTxt("tls-upload.txt", "signed over tls", "test");
  EXPECT_EQ(Logged("kv :上传成功"), 1);
  EXPECT_EQ(ReadBack("test/tls-upload.txt").value("body", ""), "signed over tls");
}

}  // namespace
