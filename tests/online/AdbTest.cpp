// The cross-promotion adverts as the player meets them behind the more-gold button, on a bucket
// folder of the test's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/GameConst.h"
#include "engine/audio/Audio.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/render/PngWriter.h"
#include "frame/GameData.h"
#include "online/OnlineLimits.h"
#include "tables/TankData.h"
#include "tests/engine/CaseName.h"
#include "tests/engine/assets/HostilePictures.h"
#include "tests/online/OnlineFixture.h"

namespace tankmerge::test {
namespace {

// Drives the adverts from objects in a bucket folder up to the window the player sees. The plain
// tests call AdbManager's list functions directly: split, name and compare. The fixture tests
// bring the bucket into the state they need, boot the screen, step time until the list is read and
// press the more-gold button, because pictures are fetched at the first press and not at the
// start. Results are read from the live window, the log lines in the journal, the clipboard and
// the purse. Cache tests restart on the same data folder and clear the journal, so that their
// counts cover the new run alone.
constexpr const char* kStarTanks = "https://example.com/apps/star-tanks";
constexpr const char* kShopLink = "https://m.tb.cn/h.tankmodels";

TEST(AdbList, SplitsOnHashesAndLineFeedsAndKeepsEverythingElse) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  } cases[] = {
      {"https://a#https://b\nhttps://c\n", {"https://a", "https://b", "https://c"}},
      {"\n\nhttps://a\n\n\nhttps://b", {"https://a", "https://b"}},
      {"##https://a###https://b#\n#", {"https://a", "https://b"}},
      {"https://a\r\nhttps://b\r\n", {"https://a\r", "https://b\r"}},
      {" https://a # x", {" https://a ", " x"}},
      {"", {}},
      {"#\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AdbManager::SplitHttpList(c.text), c.entries) << c.text;
  EXPECT_EQ(AdbManager::PictureName(12), "12.jpg");
}

// Two limits act differently: too many entries cut the list to its first ten, while one entry over
// the byte limit empties the whole result, even the good entries before it.
TEST(AdbList, KeepsTheFirstTenAndALinkOverTheLimitMakesTheListUnreadable) {
  std::string thousand;
  for (int k = 1; k <= 1000; ++k) thousand += "https://example.com/" + std::to_string(k) + "\n";
  const auto kept = AdbManager::SplitHttpList(thousand);
  ASSERT_EQ(kept.size(), OnlineLimits::MaxAdbEntries);
  EXPECT_EQ(kept.front(), "https://example.com/1");
  EXPECT_EQ(kept.back(), "https://example.com/10");

  // Exactly at the limit still counts as readable; the next check adds a single byte and loses
  // both entries.
  const std::string longest(OnlineLimits::MaxAdbEntryBytes, 'a');
  EXPECT_EQ(AdbManager::SplitHttpList("https://a#" + longest).size(), 2u);
  EXPECT_TRUE(AdbManager::SplitHttpList("https://a#" + longest + "a").empty());
  // One past the tenth is not looked at: its length does not matter.
  EXPECT_EQ(AdbManager::SplitHttpList(thousand + longest + "a").size(), 10u);
}

// The comparison is exact in length, order and bytes. A swapped pair counts as a new list because
// pictures are numbered by position: 1.jpg belongs to whichever link stands first.
TEST(AdbList, OnlyTheSameEntriesInTheSameOrderNeedNoNewPictures) {
  const std::vector<std::string> cached = {"https://a", "https://b"};
  EXPECT_TRUE(AdbManager::IsSameList(cached, {"https://a", "https://b"}));
  EXPECT_FALSE(AdbManager::IsSameList(cached, {"https://b", "https://a"}));
  EXPECT_FALSE(AdbManager::IsSameList(cached, {"https://a"}));
  EXPECT_FALSE(AdbManager::IsSameList(cached, {"https://a", "https://b", "https://c"}));
  EXPECT_FALSE(AdbManager::IsSameList(cached, {"https://a", "https://b\r"}));
  EXPECT_FALSE(AdbManager::IsSameList({}, {"https://a"}));
}

class AdbTest : public OnlineFixture {
 protected:
  // The fixed seed gives each test the same random sequence, whatever ran before it in the
  // process.
  void SetUp() override {
    OnlineFixture::SetUp();
    engine::Random::Seed(7);
  }
  // Counts successful downloads of one file since the journal was last cleared. The name has to
  // follow the fixed text directly, so "1.jpg" does not also count "11.jpg".
  int Downloads(std::string_view file) {
    return LogLines(std::string("kv 加载网络文件成功 ") + std::string(file));
  }
};

// Follows one advert through its whole life: 4s at the press, the close button after four seconds,
// one payment, the reward view, and the window gone.
TEST_F(AdbTest, AFreshInstallShowsTheFirstAdvertFourSecondsThenPaysOnce) {
  BootScreen();
  Step(0.5f);
  // The list alone has been read by now; its three entries set the count before a single picture
  // is fetched.
  EXPECT_EQ(AdbManager::instance->adbCount, 3);
  EXPECT_EQ(Downloads("1.jpg"), 0);  // pictures wait for the first press

  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Frames(2);
  ASSERT_NE(Advert(), nullptr);
  EXPECT_EQ(Advert()->httpPath, kStarTanks);
  ASSERT_TRUE(Advert()->iconImg->sprite);
  EXPECT_EQ(Find("//AdbUI/Icon")->transform()->sizeDelta.x, 900);
  EXPECT_EQ(Countdown(), "4s");
  EXPECT_FALSE(CloseShown());
  EXPECT_EQ(GameData::GetAdbOpenCount(), 1);

  Step(1.0f);
  EXPECT_EQ(Countdown(), "3s");
  EXPECT_EQ(Downloads("2.jpg") + Downloads("3.jpg"), 2);  // the others, a second after the first
  Step(2.0f);
  EXPECT_EQ(Countdown(), "1s");
  EXPECT_FALSE(CloseShown());
  Step(1.0f);
  EXPECT_TRUE(CloseShown());
  EXPECT_FALSE(Find("//AdbUI/TopRow/CdBadge")->activeSelf());

  // Sounds played up to here, such as those of the first tap, must not enter the count of reward
  // sounds.
  engine::Audio::Headless()->ClearPlays();
  const int before = TotalGold::totalGold();
  ASSERT_TRUE(Tap("//AdbUI/TopRow/BtnBack"));
  // The purse's own beat may add its few coins in the frames of the tap.
  EXPECT_NEAR(TotalGold::totalGold() - before, GameConst::AdbGold, GameConst::GoldNativeVal);
  int rewardSounds = 0;
  for (const auto& play : engine::Audio::Headless()->Plays()) rewardSounds += play.clip == "reward";
  EXPECT_EQ(rewardSounds, 1);
  // Calling the handler directly goes round the button, which is hidden by now, so it is the
  // handler itself that must refuse to pay twice.
  Advert()->OnBtnBack();  // a second close pays nothing
  EXPECT_NEAR(TotalGold::totalGold() - before, GameConst::AdbGold, GameConst::GoldNativeVal);
  EXPECT_FALSE(CloseShown());
  EXPECT_FALSE(Find("//AdbUI/Icon")->activeSelf());
  EXPECT_TRUE(Find("//AdbUI/RewardOb")->activeSelf());
  EXPECT_TRUE(Advert()->rewardNumTxt->text.find("3000") != std::string::npos);
  Step(0.5f);
  EXPECT_TRUE(Find("//AdbUI/RewardOb/RewardNumTxt")->activeSelf());
  EXPECT_FLOAT_EQ(Find("//AdbUI/RewardOb/RewardNumTxt")->transform()->localPosition.y, 80);
  // The window goes 2.3 s after the close button.
  Step(1.7f);
  // 0.5 + 1.7 = 2.2 s after the close the window is still there; another 0.15 s makes 2.35 s, just
  // past the 2.3 s at which it goes.
  EXPECT_NE(Find("//AdbUI"), nullptr);
  Step(0.15f);
  EXPECT_EQ(Find("//AdbUI"), nullptr);
  // The count is also read from the store under its key, not just through GameData.
  EXPECT_EQ(CommonFunc::GetStoreInt("AdbOpenCount"), 1);
}

using engine::test::PrintTo;

struct PictureFitCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores
  // and must differ from the other cases.
  const char* name;
  int width, height;      // the bucket's picture, in pixels
  engine::Vector2 shown;  // the picture on the window, in canvas units
};

// Adds a picture size as parameter to the advert fixture, so each size runs as a test with its own
// bucket folder.
class AdbPictureFitTest : public AdbTest, public ::testing::WithParamInterface<PictureFitCase> {
 protected:
  // A plain picture of that size where the first advert's picture is.
  void PutPicture(int width, int height) {
    std::string error;
    engine::PngWriter png;
    // One grey row of three bytes per pixel; the same buffer is written once for each line of the
    // picture, so a large height needs no large buffer.
    const std::vector<std::uint8_t> row(static_cast<size_t>(width) * 3, 0x80);
    ASSERT_TRUE(png.Open((bucket / "adb" / "1.jpg").string(), width, height, error)) << error;
    for (int y = 0; y < height; ++y) ASSERT_TRUE(png.WriteRows(row.data(), 1, row.size(), error));
    ASSERT_TRUE(png.Finish(error)) << error;
  }
};

// The window's picture frame is 900 x 1350: larger and smaller pictures, of its shape or another,
// fill it as far as their own shape lets them, centred where the frame is.
TEST_P(AdbPictureFitTest, ThePictureIsFittedToItsFrameKeepingItsShape) {
  // The picture has to be in the bucket before the button is pressed, since the press downloads
  // it.
  const PictureFitCase& c = GetParam();
  PutPicture(c.width, c.height);
  BootScreen();
  Step(0.5f);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Frames(2);
  ASSERT_NE(Advert(), nullptr);
  ASSERT_TRUE(Advert()->iconImg->sprite);
  // The sprite keeps the picture's own pixels; fitting changes the size of the rectangle it is
  // drawn in and nothing else.
  EXPECT_EQ(Advert()->iconImg->sprite->width, c.width);
  engine::RectTransform* icon = Find("//AdbUI/Icon")->transform();
  EXPECT_NEAR(icon->sizeDelta.x, c.shown.x, 0.5f);
  EXPECT_NEAR(icon->sizeDelta.y, c.shown.y, 0.5f);
  EXPECT_FLOAT_EQ(icon->localPosition.x, 0);
  EXPECT_FLOAT_EQ(icon->localPosition.y, 40);
  ASSERT_TRUE(Tap("//AdbUI/Icon"));  // the whole picture follows the link, and only the picture
  EXPECT_EQ(Opened("url"), std::vector<std::string>{kStarTanks});
}

// The expected size is the picture times the smaller of 900 / width and 1350 / height. For 1080 x
// 1920 these are 0.833 and 0.703, so the height decides: 1080 x 0.703125 = 759.375 by 1350. For 90
// x 60 they are 10 and 22.5, so the width decides and the picture grows to 900 x 600.
INSTANTIATE_TEST_SUITE_P(Sizes, AdbPictureFitTest,
                         ::testing::Values(PictureFitCase{"FrameSize", 900, 1350, {900, 1350}},
                                           PictureFitCase{"TwiceTheFrame", 1800, 2700, {900, 1350}},
                                           PictureFitCase{"WideAndLarge", 1800, 900, {900, 450}},
                                           PictureFitCase{
                                               "TallPhoneScreen", 1080, 1920, {759.375f, 1350}},
                                           PictureFitCase{"SmallAndTall", 300, 600, {675, 1350}},
                                           PictureFitCase{"Tiny", 90, 60, {900, 600}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdbTest, AnUnchangedListDownloadsNoPictureAndShowsTheDrawnAdvertFromTheCache) {
  BootScreen();
  Step(0.5f);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Step(1.5f);  // every picture is in the cache now
  ASSERT_NE(Restart(), nullptr);
  // Cleared between the restart and its first frame, so the log counts below leave out the
  // downloads of the first run but miss nothing the new run writes about its list.
  engine::Journal::Clear();
  Frames(1);
  Step(0.5f);
  EXPECT_EQ(LogLines("kv 不需要重新加载"), 1);
  EXPECT_FALSE(AdbManager::instance->isReLoad);

  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Frames(2);
  ASSERT_NE(Advert(), nullptr);
  EXPECT_EQ(Downloads(".jpg"), 0);
  // An advert shown from the cache counts from 9s, one shown right after a download from 4s. Other
  // tests here use this difference to tell where a picture came from.
  EXPECT_EQ(Countdown(), "9s");
  EXPECT_EQ(AdbManager::instance->imgList.size(), 3u);
  for (const auto& picture : AdbManager::instance->imgList) EXPECT_TRUE(picture);
  // 9s down to 1s, and the close button on the tenth tick.
  Step(8.0f);
  EXPECT_EQ(Countdown(), "1s");
  Step(1.0f);
  EXPECT_TRUE(CloseShown());
}

TEST_F(AdbTest, AChangedListDownloadsThePicturesAgain) {
  BootScreen();
  Step(0.5f);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Step(1.5f);
  // Each list differs from the one before it in another way: the same number of entries with other
  // links, then fewer, then more. The order matters, because every round is compared with what the
  // previous round left in the cache.
  for (const char* list : {"https://x#https://y\nhttps://z\n", "https://x\n",
                           "https://x#https://y\nhttps://z\nhttps://w\n"}) {
    SCOPED_TRACE(list);
    PutObject("adb/http.txt", list);
    // Only the last list has a fourth entry, and the sample bucket has no fourth picture. An empty
    // object is enough, as the test looks at the first advert alone.
    if (std::string(list).find("w") != std::string::npos) PutObject("adb/4.jpg", "");
    ASSERT_NE(Restart(), nullptr);
    Frames(1);
    Step(0.5f);
    EXPECT_TRUE(AdbManager::instance->isReLoad);
    ASSERT_TRUE(Tap("//BtnMoreGold"));
    Frames(2);
    ASSERT_NE(Advert(), nullptr);
    EXPECT_EQ(Advert()->httpPath, "https://x");
    EXPECT_EQ(Countdown(), "4s");
    // Outlasts either countdown, so the close button can be tapped; the 3 s after the tap outlast
    // the 2.3 s the window needs to go.
    Step(12.0f);
    ASSERT_TRUE(Tap("//AdbUI/TopRow/BtnBack"));
    Step(3.0f);
  }
}

TEST_F(AdbTest, TheRewardFollowsTheLastOccupiedSlot) {
  // The later slot holds the lower number, 9 against 10. The expected reward is worked out from 9,
  // so a reward taken from the best tank on the board would not be what this test describes.
  PutBoard({{1, 10}, {4, 9}});
  BootScreen();
  Step(0.5f);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Step(5.0f);
  const int before = TotalGold::totalGold();
  ASSERT_TRUE(Tap("//AdbUI/TopRow/BtnBack"));
  // The reward is never below AdbGold: the tank's produce times the rate counts only where it is
  // larger.
  EXPECT_NEAR(TotalGold::totalGold() - before,
              std::max(GameConst::AdbGold, GameConst::AdbGoldRate * TankData::GetProduce(9)),
              GameConst::GoldNativeVal);
  EXPECT_NE(Advert()->rewardNumTxt->text.find(std::to_string(
                std::max(GameConst::AdbGold, GameConst::AdbGoldRate * TankData::GetProduce(9)))),
            std::string::npos);
}

TEST_F(AdbTest, TheLinkIsFollowedOnlyWhileTheCountdownRuns) {
  BootScreen();
  Step(0.5f);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Frames(2);
  ASSERT_TRUE(Tap("//AdbUI/Icon"));
  EXPECT_EQ(Opened("url"), std::vector<std::string>{kStarTanks});
  EXPECT_EQ(engine::Application::GetClipboardText(), kStarTanks);
  EXPECT_NE(Advert(), nullptr);  // it stays, and counts on
  // Five seconds outlast the 4s countdown. The tap after it still lands on the picture, but the
  // number of opened links stays at one.
  Step(5.0f);
  ASSERT_TRUE(Tap("//AdbUI/Icon"));
  EXPECT_EQ(Opened("url").size(), 1u);

  // The shopping link goes to the shopping app, which a desktop does not have: the browser.
  Advert()->cdTime = 3;
  // Setting cdTime back above zero makes the picture answer taps again, so the second kind of link
  // can be tried in the same window.
  Advert()->httpPath = kShopLink;
  ASSERT_TRUE(Tap("//AdbUI/Icon"));
  EXPECT_EQ(Opened("url").back(), kShopLink);
  EXPECT_EQ(LogLines("kv AdbManager.SkipToApp"), 1);
  EXPECT_EQ(engine::Application::GetClipboardText(), kShopLink);
}

// The link is copied before or apart from the check on opening it: the clipboard holds the text
// although the open is refused and logged once.
TEST_F(AdbTest, ALinkThatIsNoWebAddressIsCopiedButNeverOpened) {
  PutObject("adb/http.txt", "javascript:alert(1)#file:///etc/passwd\n");
  BootScreen();
  Step(0.5f);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Frames(2);
  ASSERT_NE(Advert(), nullptr);
  ASSERT_TRUE(Tap("//AdbUI/Icon"));
  EXPECT_EQ(engine::Application::GetClipboardText(), "javascript:alert(1)");
  EXPECT_EQ(LogLines("refused to open"), 1);
}

TEST_F(AdbTest, APictureThatDoesNotDecodeSaysTryAgainLaterAndTheNextGoodOneShows) {
  // Two ways to be no picture: an error page in place of the file, and a PNG whose header declares
  // 30000 x 30000 pixels.
  const std::string bad[] = {"<html>503 Service Unavailable</html>",
                             engine::test::PngDeclaring(30000, 30000)};
  bool booted = false;
  for (const std::string& picture : bad) {
    SCOPED_TRACE(picture.substr(0, 6));
    PutObject("adb/1.jpg", picture);
    for (int k = 1; k <= 3; ++k) {
      // With the pictures of the previous round gone from the cache, the unchanged list still
      // leads to a download, so the bad object in the bucket is really fetched. In the first round
      // there is nothing to remove, which is no error.
      std::filesystem::remove(OssManager::CachePath(AdbManager::PictureName(k)));
    }
    ASSERT_NE(booted ? Restart() : Boot(), nullptr);
    booted = true;
    engine::Journal::Clear();
    // The count is stored and grows with each advert shown in earlier rounds, so a failed press is
    // compared with the value before it and not with zero.
    const int opened = GameData::GetAdbOpenCount();
    Frames(1);
    Step(0.5f);
    ASSERT_TRUE(Tap("//BtnMoreGold"));
    Frames(3);
    EXPECT_EQ(Journal("notice"), std::vector<std::string>{"请稍候再试..."});
    EXPECT_EQ(Advert(), nullptr);
    EXPECT_EQ(Find("//AdbUI"), nullptr);
    EXPECT_EQ(GameData::GetAdbOpenCount(), opened);
    // A failed download: the bad copy is gone and the next tap downloads it again.
    EXPECT_TRUE(AdbManager::instance->isReLoad);
    EXPECT_FALSE(std::filesystem::exists(OssManager::CachePath("1.jpg")));
    Step(1.5f);  // the others came in meanwhile

    std::filesystem::copy_file(engine::Resources::AssetsRoot() / "Bucket/adb/1.jpg",
                               bucket / "adb/1.jpg",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(Tap("//BtnMoreGold"));
    Frames(2);
    ASSERT_NE(Advert(), nullptr);
    EXPECT_TRUE(Advert()->iconImg->sprite);
    EXPECT_EQ(Advert()->httpPath, kStarTanks);
    Step(12.0f);
    ASSERT_TRUE(Tap("//AdbUI/TopRow/BtnBack"));
    Step(3.0f);
  }
}

TEST_F(AdbTest, ABadOrMissingPictureInTheCacheIsDownloadedAgain) {
  BootScreen();
  Step(0.5f);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Step(1.5f);  // every picture is in the cache now

  // A bad copy left by an earlier run: it arrives empty, goes, and the pictures come again.
  std::ofstream(OssManager::CachePath("1.jpg"), std::ios::binary)
      << engine::test::PngDeclaring(30000, 30000);
  ASSERT_NE(Restart(), nullptr);
  engine::Journal::Clear();
  Frames(1);
  Step(0.5f);
  // The start sees an unchanged list and a file for each picture, so it plans no reload; that the
  // file does not decode comes out when the press reads it.
  EXPECT_FALSE(AdbManager::instance->isReLoad);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Frames(3);  // the cached copy read, the download, the fresh copy read
  ASSERT_NE(Advert(), nullptr);
  EXPECT_EQ(Countdown(), "4s");  // shown from a fresh download
  EXPECT_EQ(Downloads("1.jpg"), 1);

  // A missing one: the same list still downloads the pictures again.
  std::filesystem::remove(OssManager::CachePath("3.jpg"));
  ASSERT_NE(Restart(), nullptr);
  engine::Journal::Clear();
  Frames(1);
  Step(0.5f);
  EXPECT_TRUE(AdbManager::instance->isReLoad);
  EXPECT_EQ(LogLines("kv 不需要重新加载"), 0);
}

TEST_F(AdbTest, AThousandLinksMakeTenAdverts) {
  std::string list;
  for (int k = 1; k <= 1000; ++k) list += "https://example.com/" + std::to_string(k) + "\n";
  PutObject("adb/http.txt", list);
  // Pictures up to 12 exist in the bucket, so the missing download of the eleventh comes from the
  // limit of ten and not from a missing object.
  for (int k = 4; k <= 12; ++k) {
    std::filesystem::copy_file(bucket / "adb/1.jpg",
                               bucket / ("adb/" + std::to_string(k) + ".jpg"));
  }
  BootScreen();
  Step(0.5f);
  EXPECT_EQ(AdbManager::instance->adbCount, 10);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Step(1.5f);
  // The comparison yields 1 for the first ten and 0 for the eleventh, so this also catches a
  // picture that is downloaded twice.
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(Downloads(AdbManager::PictureName(k)), k <= 10) << k;
  EXPECT_EQ(LogLines("the rest are ignored"), 1);
}

TEST_F(AdbTest, WithoutTheListThereIsNoAdvertAndAFailedPictureIsTriedAgain) {
  RemoveObject("adb/1.jpg");
  BootScreen();
  Step(0.5f);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Step(0.5f);
  EXPECT_EQ(Advert(), nullptr);
  // The flag stays set after the failure, which is what makes the next press download again
  // without a restart.
  EXPECT_TRUE(AdbManager::instance->isReLoad);
  EXPECT_EQ(LogLines("kv 加载网络文件失败: 1.jpg"), 1);
  PutObject("adb/1.jpg", "x");
  std::filesystem::copy_file(engine::Resources::AssetsRoot() / "Bucket/adb/1.jpg",
                             bucket / "adb/1.jpg",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Frames(2);
  EXPECT_NE(Advert(), nullptr);

  RemoveObject("adb/http.txt");
  ASSERT_NE(Restart(), nullptr);
  Frames(1);
  Step(0.5f);
  // The earlier start of this test did have the list, yet a start that finds none in the bucket
  // ends with no adverts.
  EXPECT_EQ(AdbManager::instance->adbCount, 0);
  ASSERT_TRUE(Tap("//BtnMoreGold"));
  Step(0.5f);
  EXPECT_EQ(Advert(), nullptr);
  EXPECT_TRUE(warnings.empty());
}

}  // namespace
}  // namespace tankmerge::test
