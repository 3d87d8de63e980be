// Numbers stay on one line in their boxes: a text too wide for its box is drawn at the largest
// size that fits, and back at its own size once it fits again; the purse, the shop's prices, the
// investment desk's amounts and payouts and a battle's reward fit at the largest purse in all
// three languages.
#include "widgets/ShrinkToFit.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "battle/FightUI.h"
#include "economy/TotalGold.h"
#include "engine/core/Transform.h"
#include "engine/render/Fonts.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"
#include "frame/GameData.h"
#include "localisation/GameL.h"
#include "progression/InvestItem.h"
#include "progression/InvestUI.h"
#include "tests/economy/MainScreenFixture.h"
#include "widgets/CommonFunc.h"

namespace tankmerge::test {
namespace {

class ShrinkToFitTest : public MainScreenFixture {
 protected:
  void SetUp() override {
    MainScreenFixture::SetUp();
    engine::Fonts::InstallTextMeasure();
  }
  static float Needed(const engine::Text& text) {
    return engine::ContentSizeFitter::measure(text).x;
  }
  static float BoxWidth(const engine::Text& text) {
    return static_cast<engine::RectTransform*>(text.transform())->sizeDelta.x;
  }
  // The text at a path, after a frame for its late update.
  static engine::Text& TextAt(const std::string& path) {
    engine::GameObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<engine::Text>();
  }
  static void ExpectFits(const engine::Text& text, const std::string& what) {
    EXPECT_FALSE(text.wrap) << what;
    EXPECT_LE(Needed(text), BoxWidth(text))
        << what << ": \"" << text.text << "\" at " << text.fontSize;
  }
};

TEST_F(ShrinkToFitTest, ALongNumberShrinksToItsBoxAndGrowsBackWhenItFitsAgain) {
  engine::GameObject* o = Place(R"({"name": "Num", "size": [300, 60], "components": [
      {"type": "Text", "text": "12", "fontSize": 50, "wrap": true}, {"type": "ShrinkToFit"}]})");
  ASSERT_NE(o, nullptr);
  auto& text = *o->GetComponent<engine::Text>();
  Frames(1);
  EXPECT_EQ(text.fontSize, 50) << "a number that fits keeps its size";
  EXPECT_FALSE(text.wrap) << "never on two lines";

  text.text = "2147483647/2147483647";
  Frames(1);
  EXPECT_LT(text.fontSize, 50);
  ExpectFits(text, "shrunk");
  text.fontSize += 2;
  EXPECT_GT(Needed(text), BoxWidth(text) * 0.94f) << "not smaller than it has to be";
  text.fontSize -= 2;

  // A wider box gives it room again; a short number goes back to the template's size.
  const int shrunk = text.fontSize;
  static_cast<engine::RectTransform*>(o->transform())->sizeDelta.x = 600;
  Frames(1);
  EXPECT_GT(text.fontSize, shrunk);
  ExpectFits(text, "wider box");
  text.text = "7";
  Frames(1);
  EXPECT_EQ(text.fontSize, 50);
}

TEST_F(ShrinkToFitTest, EveryNumberFitsItsBoxAtTheLargestPurseInEveryLanguage) {
  for (LanguageType language :
       {LanguageType::Simplified, LanguageType::Traditional, LanguageType::English}) {
    SCOPED_TRACE(static_cast<int>(language));
    GameData::SetLocalLanguage(language);
    GameData::SetTotalGold(INT_MAX);
    ASSERT_NE(Restart(), nullptr);
    Frames(2);
    ASSERT_EQ(TotalGold::totalGold(), INT_MAX);
    const engine::Text& purse = *TotalGold::instance->numTxt;
    EXPECT_EQ(purse.text, "2147483647");
    ExpectFits(purse, "purse");
    // No table prices a tank that high, but the box must hold it.
    int prices = 0;
    for (int item = 1; item <= 10; ++item) {
      engine::GameObject* entry = Find("//ShopItem" + std::to_string(item) + "/PriceTxt");
      if (!entry) continue;
      ++prices;
      auto& price = *entry->GetComponent<engine::Text>();
      price.text = "$2147483647";
      Frames(1);
      ExpectFits(price, "price " + std::to_string(item));
    }
    EXPECT_GT(prices, 0);

    // The investment desk's amounts and payouts, and a battle's reward, at the same limit.
    ASSERT_TRUE(Tap("//BtnInvest"));
    Frames(1);
    ASSERT_NE(InvestUI::instance.get(), nullptr);
    struct Shown {
      engine::Text* text;
      std::string longest;
    };
    std::vector<Shown> shown = {
        {InvestUI::instance->numInfoTxt.get(), "2147483647/2147483647"},
        {InvestUI::instance->rewardGoldTxt.get(),
         CommonFunc::FillFormat(GameL::Text("T00014"), {"100", "2147483647"})},
    };
    for (const auto& item : InvestUI::instance->itemList) {
      shown.push_back({item->investInfoTxt.get(), GameL::Text("T00020") + "2147483647"});
    }
    // The reward panel and its text show when a plan is collected.
    InvestUI::instance->rewardGoldOb->SetActive(true);
    InvestUI::instance->rewardGoldTxt->gameObject()->SetActive(true);
    FightUI* fight = FightUI::GetInstance();
    ASSERT_NE(fight, nullptr);
    fight->ShowUI(1);
    fight->youWin->SetActive(true);  // the win panel, where the reward shows
    shown.push_back({fight->goldNumTxt.get(), "+2147483647"});
    for (const Shown& s : shown) {
      ASSERT_NE(s.text, nullptr);
      s.text->text = s.longest;
    }
    Frames(1);
    for (const Shown& s : shown) ExpectFits(*s.text, s.longest);
  }
}

}  // namespace
}  // namespace tankmerge::test
