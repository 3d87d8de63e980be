// The game's callback types (CallBackEvent, ClickEvent, a button's onClick) are engine Events:
// many listeners, possibly none, safe to change while they run.
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(EventTest, ListenersRunInOrderAndChangesDuringACallCountFromTheNext) {
  Event<int> clicked;
  std::vector<std::string> calls;
  clicked.Invoke(1);  // nobody listens: nothing happens
  EXPECT_TRUE(clicked.empty());

  int first = clicked.AddListener([&](int id) { calls.push_back("first " + std::to_string(id)); });
  clicked += [&](int id) {
    calls.push_back("second " + std::to_string(id));
    if (id == 2) clicked.AddListener([&](int n) { calls.push_back("late " + std::to_string(n)); });
  };
  clicked.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "second 2"}));
  EXPECT_EQ(clicked.size(), 3u);

  calls.clear();
  clicked.RemoveListener(first);
  clicked(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"second 3", "late 3"}));

  calls.clear();
  clicked.RemoveAllListeners();
  clicked(4);
  EXPECT_TRUE(calls.empty());
}

TEST(EventTest, AListenerMayClearTheEventWhileItRuns) {
  Event<> closed;
  int runs = 0;
  closed.AddListener([&] {
    ++runs;
    closed.RemoveAllListeners();  // a window that unhooks everything as it closes
  });
  closed.AddListener([&] { ++runs; });
  closed.Invoke();
  EXPECT_EQ(runs, 2) << "this call still reaches everyone it started with";
  closed.Invoke();
  EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace engine
