// How a drop target's name gives its slot number, and which names give none.
#include "widgets/DropTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tankmerge::test {
namespace {

// Checks how a slot number is read from a drop target's name, and what name comes back for raycast
// hits that have none to give. The table drives the number parsing with one fixed prefix, then two
// more calls show that the prefix is an argument.
TEST(DropTargetTest, TheNumberIsWhatIsLeftOfTheNameWithoutItsPrefix) {
  struct Case {
    std::string name;
    std::optional<int> number;
  };
  // Each occurrence of the prefix is removed wherever it stands, and the rest must be one whole
  // int: "TankStageTankStage9" leaves "9", while "TankStage1a" leaves "1a" and gives nothing.
  const std::vector<Case> cases = {
      {"TankStage1", 1},
      {"TankStage12", 12},
      {"TankStage007", 7},
      {"TankStage 3", 3},
      {"TankStage+4", 4},
      {"TankStage-2", -2},
      {"5TankStage", 5},
      {"Tank1Stage", std::nullopt},
      {"TankStage", std::nullopt},
      {"TankStageA", std::nullopt},
      {"TankStage1a", std::nullopt},
      {"TankStageTankStage9", 9},
      {"TankStage+-1", std::nullopt},
      {"TankStage99999999999", std::nullopt},
      {"BuZhengStage3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DropTarget::SlotNumber(c.name, "TankStage"), c.number);
  }
  EXPECT_EQ(DropTarget::SlotNumber("MyFightStage6", "MyFightStage"), 6);
  EXPECT_EQ(DropTarget::SlotNumber("BuZhengStage9", "BuZhengStage"), 9);
}

TEST(DropTargetTest, AHitWithoutAParentOrPastTheListHasNoName) {
  std::vector<engine::RaycastResult> hits(1);  // a hit whose object is gone
  EXPECT_EQ(DropTarget::ParentName(hits, 0), "");
  // Index 1 equals the list size, the first index past the end.
  EXPECT_EQ(DropTarget::ParentName(hits, 1), "");
  EXPECT_EQ(DropTarget::ParentName({}, 0), "");
}

}  // namespace
}  // namespace tankmerge::test
