/*
 * Turns a text of settings into a checked OssConfig, or into one error message. Load picks the
 * source, reads the file and hands its text to Parse, which checks each line as it comes and
 * applies the rules that span several settings only after the last line. A result therefore
 * describes either a server or a local folder, not both; Embedded names neither, which
 * OssManager::Client takes as the sign to read the sample bucket.
 */
#include "online/OssConfig.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/platform/Log.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The carriage return is dropped at the end only, which lets files with Windows line ends parse
  // like the others.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Accepts lower-case letters and digits, the characters in extra and, if upper is set, capitals.
// An empty text fails, so callers need no check of their own.
bool OnlyOf(std::string_view s, std::string_view extra, bool upper) {
  if (s.empty()) return false;
  for (char c : s) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (upper && c >= 'A' && c <= 'Z') ||
              extra.find(c) != std::string_view::npos;
    if (!ok) return false;
  }
  return true;
}

// A host name with an optional port: "s3.example.com", "s3.localhost:9000".
bool IsHost(std::string_view s) {
  size_t colon = s.find(':');
  std::string_view host = s.substr(0, colon);
  // OnlyOf has to come first: it refuses an empty host, on which front() would be undefined.
  if (!OnlyOf(host, ".-", true) || host.front() == '.' || host.front() == '-') return false;
  if (colon == std::string_view::npos) return true;
  std::string_view port = s.substr(colon + 1);
  // OnlyOf lets letters through, so the last test narrows the port to digits. A second colon fails
  // as well: "a:b:9" leaves "b:9" as the port.
  return !port.empty() && port.size() <= 5 && OnlyOf(port, "", false) &&
         port.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsKeyText(std::string_view s) {
  for (char c : s) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as if they were control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
  }
  return !s.empty();
}

}  // namespace

OssConfig OssConfig::Embedded() {
  OssConfig config;
  config.bucketName = "tankmerge";
  config.storageDomain = "bucket.local";
  return config;
}

std::optional<OssConfig> OssConfig::Parse(std::string_view text,
                                          std::string_view secretFromEnvironment,
                                          std::string& error) {
  OssConfig config;
  std::set<std::string, std::less<>> seen;
  int lineNumber = 0;
  // Captures lineNumber by reference, so the message names the line being read at the time of the
  // call.
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNumber) + ": " + what;
    return std::nullopt;
  };
  for (size_t start = 0; start < text.size();) {
    // A last line without a line feed ends at the size: for "a=1\nb=2" the pieces are 0 to 3 and 4
    // to 7, and start becomes 8, which stops the loop.
    size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = Trim(text.substr(start, end - start));
    start = end + 1;
    ++lineNumber;
    // The line is already counted, so blank lines and comments keep the numbers in messages right.
    // A "#" further along a line belongs to the value.
    if (line.empty() || line.front() == '#') continue;
    // Only the first "=" splits, so a value may contain more of them: "name = ab=cd" gives
    // "ab=cd".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fail("expected 'name = value'");
    std::string name(Trim(line.substr(0, eq)));
    std::string_view value = Trim(line.substr(eq + 1));
    if (!seen.insert(name).second) return fail("'" + name + "' is set twice");
    auto bad = [&](std::string_view what) {
      return fail("'" + name + "' " + std::string(what) + ", got " + engine::Log::Quote(value));
    };
    if (name == "endpoint") {
      if (!IsHost(value)) return bad("must be a host name with an optional port");
      config.endPoint = value;
    } else if (name == "storage_domain") {
      if (!IsHost(value)) return bad("must be a host name with an optional port");
      config.storageDomain = value;
    } else if (name == "bucket") {
      if (!OnlyOf(value, ".-", false) || value.size() < 3 || value.size() > 63) {
        return bad("must be 3 to 63 lower-case letters, digits, dots or dashes");
      }
      config.bucketName = value;
    } else if (name == "access_key_id") {
      if (!IsKeyText(value)) return bad("must be one word of visible characters");
      config.accessKeyID = value;
    } else if (name == "access_key_secret") {
      // Its value never goes into a message.
      if (!IsKeyText(value))
        return fail("'access_key_secret' must be one word of visible characters");
      config.accessKeySecret = value;
    } else if (name == "scheme") {
      if (value != "https" && value != "http") return bad("must be https or http");
      config.scheme = value;
    } else if (name == "region") {
      if (!OnlyOf(value, "-", false)) return bad("must be lower-case letters, digits and dashes");
      config.region = value;
    } else if (name == "shop_link_host") {
      if (!IsHost(value)) return bad("must be a host name");
      config.shopLinkHost = value;
    } else if (name == "shop_app_package") {
      if (!OnlyOf(value, "._", true)) return bad("must be a package name like com.example.app");
      config.shopAppPackage = value;
    } else if (name == "ca_file") {
      if (value.empty()) return bad("must name a file");
      config.caFile = std::string(value);
    } else if (name == "local_folder") {
      if (value.empty()) return bad("must name a folder");
      config.localFolder = std::string(value);
    } else {
      return fail("unknown setting '" + name + "'");
    }
  }
  // Applied after the loop, so it wins wherever the file sets its own. A malformed secret in the
  // file has already failed by then. The message carries no line number because the value comes
  // from no line.
  if (!secretFromEnvironment.empty()) {
    if (!IsKeyText(secretFromEnvironment)) {
      error = std::string(SecretVariable) + " must be one word of visible characters";
      return std::nullopt;
    }
    config.accessKeySecret = secretFromEnvironment;
  }
  if (config.localFolder.empty()) {
    if (config.endPoint.empty() || config.bucketName.empty()) {
      error = "a bucket needs 'endpoint' and 'bucket' (or 'local_folder' for a folder)";
      return std::nullopt;
    }
    // The endpoint is copied with its port, if it has one, so public addresses reach the same
    // server.
    if (config.storageDomain.empty()) config.storageDomain = config.endPoint;
  } else {
    if (!config.endPoint.empty()) {
      error = "'local_folder' and 'endpoint' cannot both be set";
      return std::nullopt;
    }
    if (config.bucketName.empty()) config.bucketName = "tankmerge";
    if (config.storageDomain.empty()) config.storageDomain = "bucket.local";
  }
  return config;
}

std::optional<OssConfig> OssConfig::Load(const std::filesystem::path& givenFile,
                                         const std::filesystem::path& dataFolder,
                                         std::string& error) {
  // getenv needs a terminated string, which a string_view does not promise. It returns null for an
  // unset variable, and a view must not be built from null, hence the "" below.
  const char* secret = std::getenv(std::string(SecretVariable).c_str());
  std::string_view envSecret = secret ? secret : "";
  auto read = [&](const std::filesystem::path& file) -> std::optional<OssConfig> {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      error = "cannot read the storage configuration " + file.string();
      return std::nullopt;
    }
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::string why;
    auto config = Parse(text, envSecret, why);
    if (!config) {
      error = "storage configuration " + file.string() + ": " + why;
      return std::nullopt;
    }
    // Relative paths in the file are relative to the file.
    auto anchor = [&](std::filesystem::path& p) {
      // An unset path must stay empty: joined to the parent it would become the file's own folder,
      // and local_folder would then seem to be set. For a file in conf/, "bucket" becomes
      // "conf/bucket".
      if (!p.empty() && p.is_relative()) p = file.parent_path() / p;
    };
    anchor(config->caFile);
    anchor(config->localFolder);
    return config;
  };
  // There is no fallback here: a file that was asked for either loads or fails with its error.
  if (!givenFile.empty()) return read(givenFile);
  std::filesystem::path inData = dataFolder / FileName;
  std::error_code ec;
  // An empty data folder would make inData a bare file name, looked up in the current directory.
  // The ec overload keeps exists from throwing.
  if (!dataFolder.empty() && std::filesystem::exists(inData, ec)) {
    if (auto config = read(inData)) return config;
    engine::Log::Warning(error + "; the sample bucket is used instead");
    // The caller gets a usable configuration, so no stale message may stay beside it.
    error.clear();
  }
  return Embedded();
}
