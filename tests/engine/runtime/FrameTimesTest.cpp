// The frame-time ring a benchmark run asks for: it keeps the newest frames in order once full,
// times real frames only while recording, and says when its file cannot be written.
#include "engine/runtime/FrameTimes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace engine {
namespace {

TEST(FrameTimesTest, KeepsTheNewestFramesOldestFirst) {
  FrameTimes::Begin(3);
  FrameTimes::Record(1);
  FrameTimes::Record(2);
  EXPECT_EQ(FrameTimes::Kept(), (std::vector<double>{1, 2}));
  FrameTimes::Record(3);
  FrameTimes::Record(4);
  FrameTimes::Record(5);
  EXPECT_EQ(FrameTimes::Kept(), (std::vector<double>{3, 4, 5}));
  FrameTimes::Begin(2);  // a new recording starts empty
  EXPECT_TRUE(FrameTimes::Kept().empty());
  FrameTimes::Stop();
}

TEST(FrameTimesTest, TimesFramesOnlyWhileRecording) {
  Runtime::Reset();
  FrameTimes::Begin(8);
  Runtime::Frame(1.0f / 60);
  Runtime::Frame(1.0f / 60);
  FrameTimes::Stop();
  Runtime::Frame(1.0f / 60);
  const std::vector<double> kept = FrameTimes::Kept();
  ASSERT_EQ(kept.size(), 2u);
  for (double t : kept) EXPECT_GE(t, 0.0);
  Runtime::Reset();
}

TEST(FrameTimesTest, SavesOneFrameALineOrSaysWhyNot) {
  const auto dir = std::filesystem::temp_directory_path() / "tankmerge-frame-times-test";
  std::filesystem::create_directories(dir);
  FrameTimes::Begin(4);
  FrameTimes::Record(12.5);
  FrameTimes::Record(80.25);
  FrameTimes::Stop();
  std::string error;
  ASSERT_TRUE(FrameTimes::Save(dir / "times.txt", error)) << error;
  std::ifstream in(dir / "times.txt");
  std::vector<double> read;
  for (double t; in >> t;) read.push_back(t);
  EXPECT_EQ(read, (std::vector<double>{12.5, 80.25}));

  EXPECT_FALSE(FrameTimes::Save(dir / "no-such-folder" / "times.txt", error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
