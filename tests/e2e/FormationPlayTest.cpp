// A player's way into battle under the real executable: enlisting on the board, placing tanks in
// the formation, leaving and coming back to the same formation; and choosing a level, which
// flies its planet in and opens the battle.
#include <string>
#include <vector>

#include "tests/e2e/GamePlay.h"

using nlohmann::json;

namespace {

using e2e::PlayResult;

class FormationPlay : public e2e::GamePlay {
 protected:
  PlayResult Play(const std::string& script) {
    return Run(script, "--headless --system-language ChineseSimplified");
  }
  // What each of the nine dumped formation slots shows: the tank object's name, or "".
  static std::vector<std::string> Formation(const json& field) {
    std::vector<std::string> tanks;
    for (int slot = 1; slot <= 9; ++slot) {
      const json* stage = Child(field, "BuZhengStage" + std::to_string(slot));
      const json* rct = stage ? Child(*stage, "TankRct") : nullptr;
      if (!rct) {
        tanks.push_back("<no slot " + std::to_string(slot) + ">");
      } else {
        tanks.push_back(rct->at("children").empty() ? "" : rct->at("children")[0]["name"]);
      }
    }
    return tanks;
  }
};

TEST_F(FormationPlay, EnlistPlaceTwoTanksLeaveAndComeBack) {
  auto r = Play(
      "set stage1 3\n"
      "set stage2 5\n"
      "set stage3 3\n"
      "restart\n"
      "frames 30\n"
      "tap //BtnAllConvert\n"
      "tap //BtnConfirm\n"
      "tap //HubBar/BtnBuZheng\n"
      "frames 2\n"
      "dump tree //OwnTank3/NumTxt\n"
      "drag //OwnTank3/DragRct //BuZhengStage1/TankRct\n"
      "drag //OwnTank5/DragRct //BuZhengStage5/TankRct\n"
      "dump store\n"
      "drag //BuZhengStage1/TankRct //BuZhengStage3/TankRct\n"
      "dump store\n"
      "drag //BuZhengStage5/TankRct //OwnTankList/Hint\n"
      "drag //OwnTank3/DragRct //BuZhengStage3/TankRct\n"
      "drag //OwnTank5/DragRct //BuZhengStage3/TankRct\n"
      "dump store\n"
      "tap //BuZhengUI/TopBar/BtnBack\n"
      "frames 2\n"
      "restart\n"
      "frames 2\n"
      "tap //HubBar/BtnBuZheng\n"
      "frames 2\n"
      "dump tree //BuZhengUI/Field\n"
      "dump tree //OwnTank3/NumTxt\n"
      "dump tree //OwnTank5/NumTxt\n"
      "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 8u) << r.errors;
  const json& countBefore = r.dumps[0];
  const json& placed = r.dumps[1];
  const json& moved = r.dumps[2];
  const json& swapped = r.dumps[3];
  const json& field = r.dumps[4];
  const json& events = r.dumps[7];

  // Enlisting the board gave two tank 3s and a tank 5 to place.
  EXPECT_EQ(countBefore["text"], "2");
  EXPECT_EQ(placed["buzhengstage1"], 3);
  EXPECT_EQ(placed["buzhengstage5"], 5);
  EXPECT_EQ(placed["FuYiTank3"], 1);
  EXPECT_EQ(placed["FuYiTank5"], 0);
  EXPECT_EQ(placed["stage1"], 0);
  // A move between slots.
  EXPECT_EQ(moved["buzhengstage1"], 0);
  EXPECT_EQ(moved["buzhengstage3"], 3);
  // Slot 5's tank went back; the last 3 went onto its own kind (nothing); the 5 displaced it.
  EXPECT_EQ(swapped["buzhengstage5"], 0);
  EXPECT_EQ(swapped["buzhengstage3"], 5);
  EXPECT_EQ(swapped["FuYiTank3"], 2);
  EXPECT_EQ(swapped["FuYiTank5"], 0);

  // After a restart the formation and the counts are as they were left.
  EXPECT_EQ(Formation(field), (std::vector<std::string>{"", "", "Tank5", "", "", "", "", "", ""}));
  EXPECT_EQ(r.dumps[5]["text"], "2");
  EXPECT_EQ(r.dumps[6]["text"], "0");
  EXPECT_TRUE(Warnings(events).empty()) << events.dump();
}

TEST_F(FormationPlay, ChoosingALevelOpensItsBattleAfterTheFlyIn) {
  auto r = Play(
      "set buzhengstage2 4\n"
      "set LastPassLevel 2\n"
      "set LevelStar1 3\n"
      "restart\n"
      "frames 2\n"
      "tap //HubBar/BtnFuBen\n"
      "wait 0.5\n"
      "dump tree //LevelItem1/StarRoot\n"
      "tap //LevelItem3/Icon\n"
      "wait 1.5\n"
      "dump tree //GameUI/UILayer\n"
      "wait 0.6\n"
      "dump tree //GameUI/UILayer\n"
      "dump events\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  ASSERT_EQ(r.dumps.size(), 4u) << r.errors;
  int stars = 0;
  for (const char* star : {"Star1", "Star2", "Star3"})
    stars += (*Child(*Child(r.dumps[0], star), "On"))["active"].get<bool>();
  EXPECT_EQ(stars, 3);
  // The battle is there 2 s after the tap, not before, over the level window.
  auto windows = [](const json& layer) {
    std::vector<std::string> names;
    for (const auto& w : layer["children"]) names.push_back(w["name"]);
    return names;
  };
  EXPECT_EQ(windows(r.dumps[1]), std::vector<std::string>{"LevelUI"});
  EXPECT_EQ(windows(r.dumps[2]), (std::vector<std::string>{"LevelUI", "FightUI"}));
  const json& events = r.dumps[3];
  bool flew = false;
  for (const auto& e : events) flew |= e.value("clip", "") == "gotostar";
  EXPECT_TRUE(flew);
  EXPECT_TRUE(Warnings(events).empty()) << events.dump();
}

}  // namespace
