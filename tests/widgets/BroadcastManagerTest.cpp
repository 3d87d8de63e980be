// The message bus: order of calls, removal of the last occurrence, and the fixed error texts.
#include "widgets/BroadcastManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tankmerge::test {
namespace {

// The one record every callback writes to. Plain functions cannot capture anything, so it has to
// be global; SetUp empties it. Comparing the whole vector checks the order and number of calls
// together.
std::vector<std::string> calls;

void A() {
  calls.push_back("A");
}
void B() {
  calls.push_back("B");
}
// Differs from WithLong only in the parameter type. The bus must not treat the two as the same
// signature, although int converts to long.
void WithInt(int v) {
  calls.push_back("int " + std::to_string(v));
}
void WithLong(long v) {
  calls.push_back("long " + std::to_string(v));
}
void WithThree(int a, std::string b, double c) {
  // std::to_string prints a double with six decimals, so 3.5 is recorded as "3.500000".
  calls.push_back(std::to_string(a) + " " + b + " " + std::to_string(c));
}

// The name tells apart two objects that register the same method. The bus is given the object's
// address, so a Listener has to outlive its broadcasts.
struct Listener {
  std::string name;
  void OnStop() { calls.push_back(name); }
};

class BroadcastManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The bus is static and shared by all tests. Init before and after keeps listeners of one test
    // from reaching another.
    BroadcastManager::Init();
    calls.clear();
  }
  void TearDown() override { BroadcastManager::Init(); }

  // Catches only the named exception type, so the tests check type and text together; any other
  // exception escapes and fails the test. "no error" stands for a normal return.
  template <class Exception, class F>
  static std::string ErrorOf(F f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.what();
    }
    return "no error";
  }
};

constexpr MessageType Stop = MessageType::Stop;

TEST_F(BroadcastManagerTest, BroadcastingATypeNobodyListensToDoesNothing) {
  BroadcastManager::Broadcast(Stop);
  BroadcastManager::Broadcast(Stop, 1, 2);
  // With no entry for the type there is nothing to compare or remove, so this is not an error
  // either.
  BroadcastManager::RemoveListener(Stop, &A);
  EXPECT_TRUE(calls.empty());
}

TEST_F(BroadcastManagerTest, CallbacksRunInTheOrderAddedAndRemovalTakesTheLastOccurrence) {
  BroadcastManager::AddListener(Stop, &A);
  BroadcastManager::AddListener(Stop, &B);
  BroadcastManager::AddListener(Stop, &A);
  BroadcastManager::Broadcast(Stop);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A"}));

  calls.clear();
  // Taking the last A leaves A, B; taking the first would leave B, A. The broadcast below tells
  // the two apart.
  BroadcastManager::RemoveListener(Stop, &A);
  BroadcastManager::Broadcast(Stop);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));

  // A callback that is not there changes nothing.
  Listener other{"other"};
  // OnStop takes no arguments, like A and B, so the signature fits and only the missing match is
  // tested.
  BroadcastManager::RemoveListener(Stop, &other, &Listener::OnStop);

  calls.clear();
  // These two removals take the last callbacks, and the entry for the type goes with them.
  BroadcastManager::RemoveListener(Stop, &A);
  BroadcastManager::RemoveListener(Stop, &B);
  // The entry is gone: a broadcast of any signature does nothing, and so does a removal.
  BroadcastManager::Broadcast(Stop, 5);
  // Against an entry without arguments this would throw; here there is no entry left to disagree
  // with.
  BroadcastManager::RemoveListener(Stop, &WithInt);
  EXPECT_TRUE(calls.empty());
}

TEST_F(BroadcastManagerTest, MemberCallbacksAreTheSameOnlyForTheSameObjectAndMethod) {
  Listener first{"first"}, second{"second"};
  BroadcastManager::AddListener(Stop, &first, &Listener::OnStop);
  BroadcastManager::AddListener(Stop, &second, &Listener::OnStop);
  // First was added before second, so a removal that compared only the method and took the last
  // match would drop the wrong object.
  BroadcastManager::RemoveListener(Stop, &first, &Listener::OnStop);
  BroadcastManager::Broadcast(Stop);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(BroadcastManagerTest, ArgumentsReachEveryCallback) {
  BroadcastManager::AddListener(Stop, &WithThree);
  BroadcastManager::AddListener(Stop, &WithThree);
  // The types are spelled out because the literal "two" would not be deduced as std::string, and
  // the signature must match exactly.
  BroadcastManager::Broadcast<int, std::string, double>(Stop, 1, "two", 3.5);
  EXPECT_EQ(calls, (std::vector<std::string>{"1 two 3.500000", "1 two 3.500000"}));
}

TEST_F(BroadcastManagerTest, AddingAnotherSignatureFailsAndKeepsTheFirstListener) {
  BroadcastManager::AddListener(Stop, &A);
  std::string error = ErrorOf<BroadcastManager::ListenerException>(
      [] { BroadcastManager::AddListener(Stop, &WithInt); });
  // Both type names come from SignatureName, so this test fixes the wording around them but not
  // their spelling.
  EXPECT_EQ(error,
            "Attempting to add listener with inconsistent signature for event type Stop. Current "
            "listeners have type " +
                BroadcastManager::SignatureName<>() + " and listener being added has type " +
                BroadcastManager::SignatureName<int>());
  // The failed add must leave the entry usable with its first signature.
  BroadcastManager::Broadcast(Stop);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(BroadcastManagerTest, RemovingWithAnotherSignatureFailsAndChangesNothing) {
  BroadcastManager::AddListener(Stop, &WithInt);
  std::string error = ErrorOf<BroadcastManager::ListenerException>(
      [] { BroadcastManager::RemoveListener(Stop, &WithLong); });
  EXPECT_EQ(error,
            "Attempting to remove listener with inconsistent signature for event type Stop. "
            "Current listeners have type " +
                BroadcastManager::SignatureName<int>() + " and listener being removed has type " +
                BroadcastManager::SignatureName<long>());
  // WithInt still answers, so the refused removal took nothing away.
  BroadcastManager::Broadcast(Stop, 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"int 7"}));
}

TEST_F(BroadcastManagerTest, BroadcastingWithAnotherSignatureFailsNamingTheType) {
  BroadcastManager::AddListener(Stop, &A);
  const std::string expected =
      "Broadcasting message \"Stop\" but listeners have a different signature than the "
      "broadcaster.";
  // The literal 1 is an int, while the entry takes no arguments.
  EXPECT_EQ(
      ErrorOf<BroadcastManager::BroadcastException>([] { BroadcastManager::Broadcast(Stop, 1); }),
      expected);
  // int and long are different signatures.
  BroadcastManager::RemoveListener(Stop, &A);
  // This works only because removing A, the sole callback, dropped the entry and its signature
  // with it.
  BroadcastManager::AddListener(Stop, &WithLong);
  EXPECT_EQ(
      ErrorOf<BroadcastManager::BroadcastException>([] { BroadcastManager::Broadcast(Stop, 1); }),
      expected);
  // The same value passes once the type is given as long.
  BroadcastManager::Broadcast<long>(Stop, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"long 1"}));
}

TEST_F(BroadcastManagerTest, AnEntryWithoutCallbacksRefusesRemovalAndBroadcast) {
  // Only an empty callback added to a type without an entry makes such an entry.
  BroadcastManager::AddListener(Stop, BroadcastManager::Callback<>());
  EXPECT_EQ(ErrorOf<BroadcastManager::ListenerException>(
                [] { BroadcastManager::RemoveListener(Stop, &A); }),
            "Attempting to remove listener with for event type \"Stop\" but current listener is "
            "null.");
  // Even a broadcast without arguments, which matches the empty callback's own type, is refused.
  EXPECT_EQ(
      ErrorOf<BroadcastManager::BroadcastException>([] { BroadcastManager::Broadcast(Stop); }),
      "Broadcasting message \"Stop\" but listeners have a different signature than the "
      "broadcaster.");
  // A real callback of any signature may still come.
  BroadcastManager::AddListener(Stop, &WithInt);
  BroadcastManager::Broadcast(Stop, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"int 3"}));
}

TEST_F(BroadcastManagerTest, AnEmptyCallbackCannotJoinExistingListeners) {
  BroadcastManager::AddListener(Stop, &A);
  // Only the exception is checked, not its text. The same empty callback is accepted while the
  // type has no entry, as the test above shows.
  EXPECT_NE(ErrorOf<BroadcastManager::ListenerException>(
                [] { BroadcastManager::AddListener(Stop, BroadcastManager::Callback<>()); }),
            "no error");
  BroadcastManager::Broadcast(Stop);
  EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
}

TEST_F(BroadcastManagerTest, ACallbackThatThrowsStopsTheBroadcast) {
  // The plus sign turns the lambda into a plain function pointer, the same kind of argument as &A.
  BroadcastManager::AddListener(
      Stop, +[] { throw std::runtime_error("boom"); });
  BroadcastManager::AddListener(Stop, &A);
  EXPECT_THROW(BroadcastManager::Broadcast(Stop), std::runtime_error);
  // A comes after the thrower and is never reached; the exception passes through Broadcast to its
  // caller.
  EXPECT_TRUE(calls.empty());
}

TEST_F(BroadcastManagerTest, ACallbackMayRemoveItselfWhileTheMessageGoesRound) {
  // Static, so the lambda can use it without a capture and still become a function pointer. It is
  // reset below because a static keeps its value if the test is repeated in one process.
  static bool removed;
  removed = false;
  BroadcastManager::AddListener(
      Stop, +[] {
        calls.push_back("once");
        // The removal takes B, the callback still waiting in this round, and the flag limits it to
        // the first round.
        if (!removed) {
          removed = true;
          BroadcastManager::RemoveListener(Stop, &B);
        }
      });
  BroadcastManager::AddListener(Stop, &B);
  BroadcastManager::Broadcast(Stop);
  // This round still reaches B; the next does not.
  BroadcastManager::Broadcast(Stop);
  // The first round gives "once" and "B", the second only "once": a removal during a broadcast
  // takes effect from the next one.
  EXPECT_EQ(calls, (std::vector<std::string>{"once", "B", "once"}));
}

TEST(BroadcastSignatureTest, DifferentSignaturesHaveDifferentNames) {
  std::vector<std::string> names = {
      BroadcastManager::SignatureName<>(),
      BroadcastManager::SignatureName<int>(),
      BroadcastManager::SignatureName<long>(),
      BroadcastManager::SignatureName<int, int>(),
      BroadcastManager::SignatureName<int, std::string, double>(),
  };
  // Checked before the sort, which moves the names to other positions.
  EXPECT_EQ(names[0], "Callback()");
  EXPECT_EQ(names[1], "Callback(int)");
  std::sort(names.begin(), names.end());
  // Sorting puts equal names next to each other, so finding no equal neighbours means that all
  // five differ.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace tankmerge::test
