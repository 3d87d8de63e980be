// A button that reports its selection: the press that selects it calls OnSelectCallback once,
// after the button's own selection handling.
#include "widgets/CButton.h"

#include <gtest/gtest.h>

#include "tests/support/GameFixture.h"

namespace tankmerge::test {
namespace {

// Taps a button on a two-button page and checks when its selection report fires relative to its
// own state. SetUp builds the page from template text, and the tests then step a frame, tap at
// world points and read back what the callbacks recorded. Selection moves between the two buttons,
// so a tap on the second one is what lets the first report again.
class CButtonTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    root = Place(R"({"name": "Page", "size": [1080, 1920], "children": [
        {"name": "BtnLevel", "size": [200, 100], "children": [{"name": "Label",
            "components": [{"type": "Text", "text": "1"}]}],
         "components": [{"type": "Image"}, {"type": "CButton", "aaa": "BtnLevel/Label"}]},
        {"name": "BtnOther", "position": [0, 400, 0], "size": [200, 100],
         "components": [{"type": "Image"}, {"type": "Button"}]}]})");
    ASSERT_NE(root, nullptr);
    // A field of the wrong type only raises a warning, as the BtnBad case below shows, so the list
    // must be empty before the tests can rely on the loaded fields.
    ASSERT_TRUE(warnings.empty()) << warnings.front();
    button = root->Find("BtnLevel")->GetComponent<CButton>();
    ASSERT_NE(button, nullptr);
  }

  engine::GameObject* root = nullptr;
  CButton* button = nullptr;
};

TEST_F(CButtonTest, ThePressThatSelectsItReportsOnceAfterTheButtonTookTheSelection) {
  std::vector<bool> selectedWhenReported;
  // The state is read inside the callback, not after the tap, so a true entry proves that the
  // selection was set before the report went out.
  button->OnSelectCallback += [&] { selectedWhenReported.push_back(button->isSelected()); };
  int clicks = 0;
  // Clicks are counted apart from reports because the second tap still clicks: two taps give two
  // clicks but one report.
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);

  TapAt({0, 0});
  TapAt({0, 0});  // still selected: no new report
  EXPECT_EQ(selectedWhenReported, (std::vector<bool>{true}));
  EXPECT_EQ(clicks, 2);

  TapAt({0, 400});  // another button takes the selection
  EXPECT_FALSE(button->isSelected());
  TapAt({0, 0});
  EXPECT_EQ(selectedWhenReported, (std::vector<bool>{true, true}));
}

TEST_F(CButtonTest, TemplatesSetTheButtonsOwnFieldsAndTheText) {
  EXPECT_TRUE(button->interactable);
  // The template holds the path BtnLevel/Label, and the field ends up pointing to the text
  // component on that object.
  ASSERT_TRUE(button->aaa);
  EXPECT_EQ(button->aaa->text, "1");

  auto* locked = Place(R"({"name": "BtnLocked", "components": [
      {"type": "CButton", "interactable": false, "pressedTint": [0.5, 0.5, 0.5, 1]}]})");
  ASSERT_TRUE(warnings.empty()) << warnings.front();
  auto* lockedButton = locked->GetComponent<CButton>();
  EXPECT_FALSE(lockedButton->interactable);
  EXPECT_FLOAT_EQ(lockedButton->pressedTint.r, 0.5f);

  // The number 3 is no boolean. Loading answers with one warning that names the object.
  Place(R"({"name": "BtnBad", "components": [{"type": "CButton", "interactable": 3}]})");
  EXPECT_EQ(WarningsWith("BtnBad").size(), 1u);
}

TEST_F(CButtonTest, NoCallbackIsFine) {
  Frames(1);
  TapAt({0, 0});
  EXPECT_TRUE(button->isSelected());
}

}  // namespace
}  // namespace tankmerge::test
