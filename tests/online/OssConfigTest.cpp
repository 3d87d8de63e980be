// The storage configuration file: what it may say, and how a bad one is reported.
#include <gtest/gtest.h>

#include <fstream>

#include "online/OssConfig.h"
#include "tests/engine/platform/TestFolder.h"

namespace {

// Checks how the storage settings are parsed from text and which settings a start ends up with.
// Parse takes strings directly and returns an optional, with the reason for an empty one in the
// error argument, while Load reads real files in a temporary folder and is tried in its order of
// preference. This word serves both as the valid secret of the full file and as the text that no
// error message may contain.
constexpr const char* kSecret = "Zq8sW2nR5tY7uI9oP1aS3dF6gH4jK0";

TEST(OssConfig, AFullFileSetsEverySetting) {
  // The text mixes the accepted forms: spaces around the equals sign or none, a comment, a blank
  // line, and one line ending in a carriage return and line feed. The exact comparisons below hold
  // only if the spaces and the carriage return are stripped from the values.
  std::string text = std::string(
                         "# the loopback bucket\n"
                         "endpoint = s3.localhost:9000\n"
                         "access_key_id=AKIDTANKMERGE0000000001\r\n"
                         "access_key_secret = ") +
                     kSecret +
                     "\n"
                     "\n"
                     "bucket = tankmerge-test\n"
                     "scheme = http\n"
                     "region = eu-west-1\n"
                     "shop_link_host = s.example.com\n"
                     "shop_app_package = com.example.shop\n"
                     "ca_file = /tmp/ca.pem\n";
  std::string error;
  auto config = OssConfig::Parse(text, "", error);
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->endPoint, "s3.localhost:9000");
  EXPECT_EQ(config->accessKeyID, "AKIDTANKMERGE0000000001");
  EXPECT_EQ(config->accessKeySecret, kSecret);
  EXPECT_EQ(config->bucketName, "tankmerge-test");
  EXPECT_EQ(config->storageDomain, "s3.localhost:9000");  // defaults to the endpoint
  EXPECT_EQ(config->scheme, "http");
  EXPECT_EQ(config->region, "eu-west-1");
  EXPECT_EQ(config->shopLinkHost, "s.example.com");
  EXPECT_EQ(config->shopAppPackage, "com.example.shop");
  EXPECT_EQ(config->caFile, "/tmp/ca.pem");

  // The environment's secret wins, so the file can leave it out.
  auto fromEnv = OssConfig::Parse("endpoint = h\nbucket = abc\n", "EnvSecret123", error);
  ASSERT_TRUE(fromEnv) << error;
  EXPECT_EQ(fromEnv->accessKeySecret, "EnvSecret123");
  // That two-line text sets neither a scheme nor a shop package, so these two values are the
  // defaults.
  EXPECT_EQ(fromEnv->scheme, "https");
  EXPECT_EQ(fromEnv->shopAppPackage, "com.taobao.taobao");
}

TEST(OssConfig, BadFilesSayWhatAndWhereAndNeverEchoTheSecret) {
  // Each case pairs a text with a fragment its error must contain. A fault visible in a single
  // line is reported with that line's number, counted from 1; one that shows only when settings
  // are taken together, such as a bucket without an endpoint, is matched without a number.
  // Tank_Merge has ten letters, so it is refused for its characters and not its length.
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {"endpoint = h\nbucket = abc\ncolour = red\n", "line 3: unknown setting 'colour'"},
      {"endpoint h\n", "line 1: expected 'name = value'"},
      {"endpoint = a\nendpoint = b\n", "line 2: 'endpoint' is set twice"},
      {"endpoint = h\nbucket = Tank_Merge\n", "line 2: 'bucket' must be 3 to 63"},
      {"endpoint = h/x\n", "line 1: 'endpoint' must be a host name"},
      {"endpoint = h:99999999\n", "line 1: 'endpoint' must be a host name"},
      {"scheme = ftp\n", "line 1: 'scheme' must be https or http"},
      {"bucket = abc\n", "a bucket needs 'endpoint' and 'bucket'"},
      {"local_folder = /x\nendpoint = h\n", "cannot both be set"},
      {std::string("access_key_secret = two ") + kSecret + "\n",
       "line 1: 'access_key_secret' must be one word"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(OssConfig::Parse(c.text, "", error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    // The last case puts the secret into a value of two words, so the message has to name the
    // setting without quoting the value.
    EXPECT_EQ(error.find(kSecret), std::string::npos) << error;
  }
}

TEST(OssConfig, LoadTakesTheGivenFileThenTheDataFolderThenTheSampleBucket) {
  engine::test::TestFolder folder;
  std::string error;
  // No file is given and the folder holds no storage.conf, so the embedded settings are what is
  // left.
  auto embedded = OssConfig::Load({}, folder.Path(), error);
  ASSERT_TRUE(embedded) << error;
  EXPECT_TRUE(embedded->endPoint.empty());
  EXPECT_TRUE(embedded->localFolder.empty());

  // The stream is a temporary and closes at the end of the statement, so the text is on disk
  // before Load reads it.
  std::ofstream(folder.Path() / "storage.conf") << "local_folder = bucket\n";
  auto inData = OssConfig::Load({}, folder.Path(), error);
  ASSERT_TRUE(inData) << error;
  EXPECT_EQ(inData->localFolder, folder.Path() / "bucket");  // relative to the file

  std::ofstream(folder.Path() / "storage.conf", std::ios::trunc) << "nonsense\n";
  auto broken = OssConfig::Load({}, folder.Path(), error);
  ASSERT_TRUE(broken);  // logged, and the sample bucket stands in
  EXPECT_TRUE(broken->localFolder.empty());

  // Given by name, the same broken file is an error and no reason to fall back, and so is a file
  // that does not exist.
  EXPECT_FALSE(OssConfig::Load(folder.Path() / "storage.conf", folder.Path(), error));
  EXPECT_NE(error.find("line 1: expected 'name = value'"), std::string::npos) << error;
  EXPECT_FALSE(OssConfig::Load(folder.Path() / "missing.conf", folder.Path(), error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
