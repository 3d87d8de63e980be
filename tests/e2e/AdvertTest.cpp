// The online services in the real program: the sample bucket's adverts behind the more-gold
// button, and the update prompt from a bucket whose version text holds a link.
#include <filesystem>
#include <fstream>

#include "tests/e2e/GamePlay.h"

namespace e2e {
namespace {

// Runs the real program with a script of taps, waits and dumps, then judges it by its exit code,
// its error text and the JSON it dumped. The dumps arrive in the order of the script's dump
// commands, so the indexes into them depend on that order and shift when a dump is added. Named
// picks single objects out of a dumped tree by name.
class Adverts : public GamePlay {};

// The dumped object of that name in a tree, depth first.
const nlohmann::json* Named(const nlohmann::json& tree, const std::string& name) {
  // The node itself is tested before its children, so with duplicate names the first in
  // depth-first order wins. The result points into the tree passed in and is valid only as long as
  // that tree; null means no match.
  if (tree.value("name", "") == name) return &tree;
  if (auto children = tree.find("children"); children != tree.end()) {
    for (const auto& c : *children) {
      if (const nlohmann::json* found = Named(c, name)) return found;
    }
  }
  return nullptr;
}

TEST_F(Adverts, MoreGoldShowsTheSampleAdvertAndPaysOnceWhenItIsClosed) {
  PlayResult r =
      Run("wait 1\n"
          "tap //BtnMoreGold\n"
          "frames 2\n"
          "dump tree //AdbUI\n"
          "wait 5\n"
          "dump tree //AdbUI\n"
          "tap //AdbUI/TopRow/BtnBack\n"
          "wait 3\n"
          "dump store\n"
          "dump events\n",
          "--headless --system-language ChineseSimplified");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 4u);

  const nlohmann::json& counting = r.dumps[0];
  ASSERT_NE(Named(counting, "Icon"), nullptr);
  // The fallback given to value is the answer that fails the check, here and in the checks below,
  // so a dump that lacks the field cannot pass.
  EXPECT_TRUE(Named(counting, "Icon")->value("active", false));
  EXPECT_EQ(Named(counting, "CdTimeTxt")->value("text", ""), "4s");
  EXPECT_FALSE(Named(counting, "BtnBack")->value("active", true));

  const nlohmann::json& done = r.dumps[1];
  EXPECT_TRUE(Named(done, "BtnBack")->value("active", false));
  EXPECT_FALSE(Named(done, "CdBadge")->value("active", true));

  const nlohmann::json& store = r.dumps[2];
  EXPECT_EQ(store.value("AdbOpenCount", 0), 1);
  // A new purse of 10000, the advert's 3000, and the purse's own beat for the seconds played.
  EXPECT_GE(store.value("TotalGold", 0), 13000);
  // The script waits 1 + 5 + 3 = 9 seconds, and at 10 gold a second that adds about 90, below the
  // 120 allowed here. A second payment of 3000 would go far over the limit.
  EXPECT_LT(store.value("TotalGold", 0), 13000 + 10 * 12);

  int rewards = 0;
  for (const auto& e : r.dumps[3]) rewards += e.value("clip", "") == "reward";
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(Warnings(r.dumps[3]).empty());
}

TEST_F(Adverts, AVersionTextWithALinkOpensTheUpdatePromptAtStart) {
  // The bucket is copied into the test's own folder, so replacing the version text leaves the
  // source tree as it was.
  std::filesystem::path bucket = dir_ / "bucket";
  std::filesystem::copy(std::filesystem::path(TANKMERGE_SOURCE_DIR) / "Assets" / "Bucket", bucket,
                        std::filesystem::copy_options::recursive);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // program starts.
  std::ofstream(bucket / "config" / "AndroidTest.txt", std::ios::trunc)
      << "https://example.com/tankmerge-1.1.apk";
  std::ofstream(dir_ / "storage.conf") << "local_folder = bucket\n";
  PlayResult r =
      Run("frames 1\n"
          "dump tree //VersionVerify\n"
          "tap //VersionVerify/Panel/BtnUpdate\n"
          "tap //VersionVerify/Panel/BtnClose\n"
          "frames 1\n"
          "dump events\n",
          "--headless --system-language ChineseSimplified --storage '" +
              (dir_ / "storage.conf").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 2u);
  EXPECT_TRUE(r.dumps[0].value("active", false));
  EXPECT_EQ(Named(r.dumps[0], "LinkTxt")->value("text", ""),
            "https://example.com/tankmerge-1.1.apk");
  std::vector<std::string> urls;
  for (const auto& e : r.dumps[1]) {
    if (e.value("kind", "") == "url") urls.push_back(e.value("url", ""));
  }
  // Comparing the whole list also demands that the link was opened exactly once.
  EXPECT_EQ(urls, std::vector<std::string>{"https://example.com/tankmerge-1.1.apk"});
  EXPECT_EQ(Of(r.dumps[1], "clipboard"),
            std::vector<std::string>{"https://example.com/tankmerge-1.1.apk"});
  EXPECT_TRUE(Warnings(r.dumps[1]).empty());

  // A storage file that is not one stops the start with what and where.
  std::ofstream(dir_ / "storage.conf", std::ios::trunc) << "endpoint = s3.example.com\nbuckt = x\n";
  PlayResult bad =
      Run("frames 1\n", "--headless --storage '" + (dir_ / "storage.conf").string() + "'");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.errors.find("line 2: unknown setting 'buckt'"), std::string::npos) << bad.errors;
}

}  // namespace
}  // namespace e2e
