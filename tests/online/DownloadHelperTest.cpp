// The plain loader nobody starts: it still fetches, keeps and reads back what it says.
#include <gtest/gtest.h>

#include "online/DownloadHelper.h"
#include "tests/online/OnlineFixture.h"

namespace tankmerge::test {
namespace {

class DownloadHelperTest : public OnlineFixture {};

TEST_F(DownloadHelperTest, FetchesTheRootListAndPictureAndReadsThemBack) {
  ASSERT_NE(Boot(), nullptr);
  Frames(2);
  engine::Journal::Clear();
  // This loader reads from the root of the bucket, not from its adb folder, so both files are put
  // there first.
  PutObject("http.txt", "https://a.example\n");
  std::filesystem::copy_file(bucket / "adb" / "2.jpg", bucket / "1.jpg");
  auto* helper = Find("//OssManager")->AddComponent<DownloadHelper>();
  helper->StartLoad();
  std::string text;
  std::shared_ptr<engine::Sprite> picture;
  // Both callbacks write to locals by reference, so these must live until the frame below has run.
  helper->ReadHttpTxt([&](const std::string& t) { text = t; });
  helper->ReadHttpImg([&](auto p) { picture = p; });
  Frames(1);
  EXPECT_EQ(text, "https://a.example\n");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 900);

  RemoveObject("http.txt");
  RemoveObject("1.jpg");
  // Without this the read below would find the copy kept by the first load and succeed.
  std::filesystem::remove(DataFolder() / "httpTxt.txt");
  helper->StartLoad();
  EXPECT_EQ(LogLines("网络加载文本报错:"), 1);
  EXPECT_EQ(LogLines("网络加载图片报错:"), 1);
  int calls = 0;
  helper->ReadHttpTxt([&](const std::string&) { ++calls; });
  Frames(1);
  // A failed read is only logged; the callback is not called with an empty text.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(LogLines("本地加载文本报错:"), 1);
}

}  // namespace
}  // namespace tankmerge::test
