// Key-pose events from the input provider's last key poses, on a gesture
// state of the test's own (fresh as at load).
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "gestures/gesture_state.h"
#include "input/input_provider.h"
#include "support/allocation_counter.h"

using namespace veyra::gestures;
using namespace veyra::input;

namespace {

// The tests set a hand's key pose in an input provider, let a gesture state compare it with the
// pose it saw last, and check the events that come out. A change gives two events for that hand:
// the old pose ends with state 1 under the identifier it had, then the new one starts with state 3
// under a fresh identifier. A fresh state begins at pose 9 with identifier {0, 0}, and new
// identifiers advance by two from {0, 1}. The state must be started before real poses count.
// Events are copied into this plain struct so that whole lists can be compared and printed.
struct Event {
    GestureId id;
    uint32_t state;
    uint32_t keyPose;
    int32_t hand;
};

bool operator==(const Event& a, const Event& b) {
    return a.id == b.id && a.state == b.state && a.keyPose == b.keyPose && a.hand == b.hand;
}

// GoogleTest finds this by argument-dependent look-up, so it must stay in Event's namespace;
// without it a failed comparison would print raw bytes.
void PrintTo(const Event& e, std::ostream* os) {
    *os << "{(" << e.id.first << ", " << e.id.second << "), " << e.state << ", " << e.keyPose
        << ", " << e.hand << "}";
}

// The provider the reader below reads from; null reads as no provider.
const InputProvider* g_ReadProvider = nullptr;

// A false return means "no reading", which is not the same as reading pose 9: the state then
// reports nothing and keeps its previous pose.
bool ReadKeyPose(uint32_t hand, uint32_t* keyPose) {
    if (g_ReadProvider == nullptr) return false;
    *keyPose = g_ReadProvider->LastKeyPose(static_cast<Hand>(hand));
    return true;
}

class GesturesKeyPoseTest : public ::testing::Test {
protected:
    // Writes the provider's stored pose directly; it stays in force until the next Hold for that
    // hand.
    void Hold(uint32_t hand, uint32_t keyPose) { m_Provider.m_LastKeyPose[hand].store(keyPose); }

    // Points the reader at the given provider before collecting. Tests that call the state
    // directly have to set g_ReadProvider themselves.
    std::vector<Event> Collect(const InputProvider* provider) {
        std::vector<Event> events;
        g_ReadProvider = provider;
        for (const KeyPoseGestureEvent& e : m_State.CollectKeyPoseEvents(ReadKeyPose)) {
            events.push_back(Event{e.id, e.state, e.keyPose, e.hand});
        }
        return events;
    }
    std::vector<Event> Collect() { return Collect(&m_Provider); }

    InputProvider m_Provider{nullptr};
    GestureState m_State;
};

TEST_F(GesturesKeyPoseTest, FirstChangeAfterLoadEndsNoPoseThenStartsTheNewOne) {
    m_State.Start();
    Hold(kLeft, 2);
    EXPECT_EQ(Collect(), (std::vector<Event>{{{0, 0}, 1, 9, 0}, {{0, 1}, 3, 2, 0}}));
    EXPECT_TRUE((m_State.m_CurrentGestureId[kLeft] == GestureId{0, 1}));
    // The new pose took {0, 1}, and the next one, on either hand, will take {0, 3}.
    EXPECT_TRUE((m_State.m_NextGestureId == GestureId{0, 3}));
    EXPECT_TRUE(Collect().empty());  // no change, no event
}

TEST_F(GesturesKeyPoseTest, BothHandsShareOddIdentifiersLeftFirst) {
    m_State.Start();
    Hold(kLeft, 1);
    Hold(kRight, 4);
    EXPECT_EQ(Collect(),
              (std::vector<Event>{
                  {{0, 0}, 1, 9, 0}, {{0, 1}, 3, 1, 0}, {{0, 0}, 1, 9, 1}, {{0, 3}, 3, 4, 1}}));
    Hold(kRight, 9);
    // Only the right hand changed, so the left adds no events. Pose 9 starts under an identifier
    // of its own like any other pose.
    EXPECT_EQ(Collect(), (std::vector<Event>{{{0, 3}, 1, 4, 1}, {{0, 5}, 3, 9, 1}}));
}

TEST_F(GesturesKeyPoseTest, OnlyAStartedStateReportsRealKeyPoses) {
    Hold(kLeft, 2);
    EXPECT_TRUE(Collect().empty());  // read as 9 before Start
    m_State.Start();
    EXPECT_EQ(Collect().size(), 2u);
    // Stop while the left hand holds pose 2: the pose ends and 9 starts.
    m_State.Stop();
    // After Stop the state reads 9 although the provider still holds 2. That counts as a change,
    // so the running pose gets its end event; the next call sees 9 again and reports nothing.
    EXPECT_EQ(Collect(), (std::vector<Event>{{{0, 1}, 1, 2, 0}, {{0, 3}, 3, 9, 0}}));
    EXPECT_TRUE(Collect().empty());
}

TEST_F(GesturesKeyPoseTest, WithoutAnInputProviderNothingIsReported) {
    m_State.Start();
    Hold(kLeft, 2);
    EXPECT_TRUE(Collect(nullptr).empty());
    // The previous pose is still 9, so the change to 2 has not been used up by the call that could
    // not read it.
    EXPECT_EQ(m_State.m_PreviousKeyPose[kLeft], 9u);
}

TEST_F(GesturesKeyPoseTest, IdentifierAdvanceStopsWhereTheFirstIncrementWraps) {
    m_State.Start();
    m_State.m_NextGestureId = GestureId{7, UINT64_MAX};
    Hold(kLeft, 0);
    ASSERT_EQ(Collect().size(), 2u);
    EXPECT_TRUE((m_State.m_CurrentGestureId[kLeft] == GestureId{7, UINT64_MAX}));
    // The new pose takes {7, UINT64_MAX}. The first step of the advance wraps to 0 and the second
    // is not taken, so the result is 0 and not 1, and the 7 gets no carry.
    EXPECT_TRUE((m_State.m_NextGestureId == GestureId{7, 0}));
}

// Memory running out in a call leaves no half-taken step behind: that call
// reports nothing, and the next reports the change as it would have.
TEST_F(GesturesKeyPoseTest, OutOfMemoryLeavesNoStepHalfTaken) {
    // Each round fails a different allocation on a fresh state. A call may make fewer than three,
    // so a round in which nothing throws is valid and goes straight to the final checks.
    for (size_t nth = 1; nth <= 3; ++nth) {
        GestureState state;
        state.Start();
        Hold(kLeft, 2);
        g_ReadProvider = &m_Provider;
        bool threw = false;
        try {
            // Scoped to the try block, so the failure is lifted before the retry below.
            AllocationFailure failure(nth);
            state.CollectKeyPoseEvents(ReadKeyPose);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        if (threw) {
            // Pose and identifier must both be unchanged after the throw: an advanced pose would
            // lose the change, and an advanced identifier would leave a gap.
            EXPECT_EQ(state.m_PreviousKeyPose[kLeft], 9u) << nth;
            EXPECT_TRUE((state.m_NextGestureId == GestureId{0, 1})) << nth;
            state.CollectKeyPoseEvents(ReadKeyPose);
        }
        // Read from the member, so the same checks serve a first call that succeeded and a retry.
        const std::vector<KeyPoseGestureEvent>& events = state.m_KeyPoseEvents;
        ASSERT_EQ(events.size(), 2u) << nth;
        EXPECT_TRUE((events[0].id == GestureId{0, 0}) && events[0].keyPose == 9) << nth;
        EXPECT_TRUE((events[1].id == GestureId{0, 1}) && events[1].keyPose == 2) << nth;
    }
}

TEST_F(GesturesKeyPoseTest, SteadyCallsAllocateNothing) {
    m_State.Start();
    Hold(kLeft, 1);
    Hold(kRight, 1);
    Collect();  // the array grows to its size once
    g_ReadProvider = &m_Provider;
    AllocationCounter counter;
    for (uint32_t pose = 2; pose < 8; ++pose) {
        Hold(kLeft, pose);
        Hold(kRight, pose);
        // Both hands change in each round, giving two events each. The state is called directly
        // because Collect builds a vector of its own, which would be counted.
        EXPECT_EQ(m_State.CollectKeyPoseEvents(ReadKeyPose).size(), 4u);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

}  // namespace
