// Local file reads that answer on a later frame, and pictures made from downloaded bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"
#include "engine/net/LocalFileRequest.h"
#include "engine/platform/Log.h"
#include "engine/runtime/Runtime.h"
#include "tests/engine/platform/TestFolder.h"

namespace engine {
namespace {

// Binary mode passes the picture's bytes through unchanged. A file that cannot be opened gives an
// empty string, which the decoding checks then report.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Reader : public Behaviour {};

struct Answer {
  bool arrived = false;
  bool ok = false;
  std::string text;
  std::string error;
};

// The location is taken by value because the coroutine outlives the call that starts it. The
// answer is only a pointer, so the caller keeps it alive until the routine has resumed. All fields
// are written after the wait, so arrived stays false while the request is pending.
Routine Read(std::string location, Answer* answer) {
  LocalFileRequest request(std::move(location));
  co_await request.Send();
  answer->arrived = true;
  answer->ok = request.ok();
  answer->text = request.text();
  answer->error = request.error();
}

class LocalFileRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    Runtime::Reset();
    reader = Scene::Current().CreateGameObject("Reader")->AddComponent<Reader>();
  }
  void TearDown() override {
    Runtime::Reset();
    Log::SetQuiet(false);
  }
  test::TestFolder folder;
  Reader* reader = nullptr;
};

TEST_F(LocalFileRequestTest, TheFileIsReadAtSendingAndAnswersOnTheNextFrame) {
  auto file = folder.Path() / "blorhttp.txt";
  // The unnamed stream closes at the end of the statement, so the text is in the file before the
  // request opens it.
  std::ofstream(file) << "old list";
  Answer answer;
  // Starting the routine has to run it as far as Send before returning. If it first ran inside the
  // next frame, it would read "new list".
  reader->StartRoutine(Read("file://" + file.string(), &answer));
  // Replaced before the answer is looked at: the request keeps what it read.
  std::ofstream(file, std::ios::trunc) << "new list";
  EXPECT_FALSE(answer.arrived);
  Runtime::Frame(1.0f / 60);
  ASSERT_TRUE(answer.arrived);
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.text, "old list");
}

TEST_F(LocalFileRequestTest, AMissingFileOrAnotherSchemeAnswersWithAnError) {
  Answer missing, http;
  reader->StartRoutine(Read("file://" + (folder.Path() / "blornone.txt").string(), &missing));
  reader->StartRoutine(Read("https://example.com/x", &http));
  Runtime::Frame(1.0f / 60);
  ASSERT_TRUE(missing.arrived && http.arrived);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("no such file"), std::string::npos);
  EXPECT_FALSE(http.ok);
  EXPECT_NE(http.error.find("not a file:// location"), std::string::npos);
}

TEST(SpriteFromBytes, DecodesPngAndJpegAndRefusesTheRest) {
  auto jpeg = Resources::AssetsRoot() / "Bucket" / "adb" / "1.jpg";
  std::string error;
  auto picture = Sprite::FromBytes("1.jpg", ReadAll(jpeg), error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 900);
  EXPECT_EQ(picture->height, 1350);
  ASSERT_TRUE(picture->bytes);

  // Two pictures from the same file name are two pictures to the renderer.
  auto again = Sprite::FromBytes("1.jpg", ReadAll(jpeg), error);
  ASSERT_TRUE(again);
  EXPECT_NE(picture->CacheKey(), again->CacheKey());

  // The first 40 bytes of a real JPEG: it begins like a picture but ends long before one is
  // complete, so checking the leading bytes is not enough to accept it.
  std::string cut = ReadAll(jpeg).substr(0, 40);
  for (const std::string& bad : {std::string(), std::string("<html>404</html>"), cut}) {
    // Cleared in each round, so that a message left by the previous bad input cannot pass for this
    // one's.
    error.clear();
    EXPECT_FALSE(Sprite::FromBytes("x.jpg", bad, error));
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace engine
