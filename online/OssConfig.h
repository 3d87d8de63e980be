#pragma once
// Where the game's cloud bucket is and how to reach it. Operators give it as a file of
// "name = value" lines (--storage FILE, or storage.conf in the data folder); the key secret may
// instead come from the environment (TANKMERGE_STORAGE_SECRET), so the file need not hold it.
// With no file at all the game reads the sample bucket shipped in Assets/Bucket.
//
//   endpoint = s3.example.com         # where signed uploads go (host[:port])
//   access_key_id = ...
//   access_key_secret = ...           # or TANKMERGE_STORAGE_SECRET
//   bucket = tankmerge                # the first label of the public host
//   storage_domain = s3.example.com   # what follows the bucket in public URLs (default: endpoint)
//   scheme = https                    # or http
//   region = us-east-1
//   shop_link_host = m.tb.cn          # links with this host open the shopping app
//   shop_app_package = com.taobao.taobao
//   ca_file = /path/ca.pem            # a private server's certificate authority
//   local_folder = /path/bucket       # a folder laid out like the bucket instead of a server
//
// The secret is never logged, shown or written anywhere by the game.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct OssConfig {
  static constexpr std::string_view SecretVariable = "TANKMERGE_STORAGE_SECRET";
  static constexpr std::string_view FileName = "storage.conf";

  std::string endPoint;
  std::string accessKeyID;
  std::string accessKeySecret;
  std::string bucketName;
  std::string storageDomain;
  std::string scheme = "https";
  std::string region = "us-east-1";
  std::string shopLinkHost = "m.tb.cn";
  std::string shopAppPackage = "com.taobao.taobao";
  std::filesystem::path caFile;
  std::filesystem::path localFolder;

  // The sample bucket in the game's assets (no endpoint and no folder: Assets/Bucket).
  static OssConfig Embedded();
  // Parses a configuration file's text; nothing, with "line N: what" in error, when it is not
  // one. `secretFromEnvironment` (if not empty) replaces the file's secret.
  static std::optional<OssConfig> Parse(std::string_view text,
                                        std::string_view secretFromEnvironment, std::string& error);
  // The file given on the command line, else storage.conf in the data folder, else the sample
  // bucket. A given file that cannot be read or parsed is an error; a broken one in the data
  // folder is logged and the sample bucket used.
  static std::optional<OssConfig> Load(const std::filesystem::path& givenFile,
                                       const std::filesystem::path& dataFolder, std::string& error);
};
