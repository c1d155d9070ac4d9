// Touch-pad events: records as built from the vendor's, the hand-over to the
// scripting thread, and the controller source's callback thread delivering
// them while the scripting thread publishes and switches.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "gestures/gesture_state.h"
#include "input/controller_data_source.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "support/allocation_counter.h"

using namespace veyra::gestures;
using namespace veyra::input;

namespace {

// Byte n of the vendor record is n + 0x40.
std::array<uint8_t, 48> NumberedRecord() {
    std::array<uint8_t, 48> record;
    for (size_t i = 0; i < record.size(); ++i) record[i] = uint8_t(i + 0x40);
    return record;
}

class GesturesTouchpadTest : public ::testing::Test {
protected:
    void SetUp() override { sim_reset(); }
    void TearDown() override {
        m_State.Stop();
        sim_input_wait_idle();
        sim_reset();
    }

    GestureState m_State;
};

TEST_F(GesturesTouchpadTest, EventBuiltFromTheVendorRecord) {
    const auto record = NumberedRecord();
    m_State.OnTouchpadGesture(1, 1, record.data());
    const std::vector<TouchpadGestureEvent>& events = m_State.PublishTouchpadEvents();
    ASSERT_EQ(events.size(), 1u);
    uint8_t bytes[64];
    std::memcpy(bytes, &events[0], sizeof bytes);
    EXPECT_TRUE((events[0].id == GestureId{0, 2}));
    EXPECT_EQ(events[0].state, 4u);
    EXPECT_EQ(events[0].controllerId, 1);
    // Event offset, record offset, length.
    struct Span {
        size_t event, record, size;
    };
    for (const Span& s : {Span{24, 36, 4}, Span{28, 16, 4}, Span{32, 24, 4}, Span{36, 28, 4},
                          Span{40, 0, 12}, Span{52, 32, 4}, Span{56, 20, 4}, Span{60, 12, 4}}) {
        EXPECT_EQ(std::memcmp(bytes + s.event, record.data() + s.record, s.size), 0)
            << "event offset " << s.event;
    }
}

TEST_F(GesturesTouchpadTest, EventStatesInArrivalOrderAndNullRecords) {
    const auto record = NumberedRecord();
    for (uint32_t event : {0u, 1u, 2u, 7u}) m_State.OnTouchpadGesture(event, 0, record.data());
    m_State.OnTouchpadGesture(2, 5, nullptr);
    const std::vector<TouchpadGestureEvent>& events = m_State.PublishTouchpadEvents();
    ASSERT_EQ(events.size(), 5u);
    const uint32_t expected[5] = {3, 4, 1, 0, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(events[i].state, expected[i]) << i;
    EXPECT_TRUE((events[4].id == GestureId{0, 6}));
    const uint8_t zero[24]{};
    EXPECT_EQ(std::memcmp(reinterpret_cast<const uint8_t*>(&events[4]) + 40, zero, 24), 0);
}

TEST_F(GesturesTouchpadTest, EachPublishHandsOutOnlyTheEventsSinceTheLast) {
    const auto record = NumberedRecord();
    m_State.OnTouchpadGesture(0, 0, record.data());
    m_State.OnTouchpadGesture(1, 0, record.data());
    EXPECT_EQ(m_State.PublishTouchpadEvents().size(), 2u);
    m_State.OnTouchpadGesture(2, 0, record.data());
    const std::vector<TouchpadGestureEvent>& second = m_State.PublishTouchpadEvents();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].state, 1u);
    EXPECT_TRUE(m_State.PublishTouchpadEvents().empty());
}

TEST_F(GesturesTouchpadTest, SteadyDeliveryAndPublishingAllocateNothing) {
    const auto record = NumberedRecord();
    for (int round = 0; round < 2; ++round) {  // both arrays grow once
        for (int i = 0; i < 8; ++i) m_State.OnTouchpadGesture(1, 0, record.data());
        m_State.PublishTouchpadEvents();
    }
    AllocationCounter counter;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 8; ++i) m_State.OnTouchpadGesture(1, 0, record.data());
        EXPECT_EQ(m_State.PublishTouchpadEvents().size(), 8u);
    }
    EXPECT_EQ(counter.Count(), 0u);
}

TEST_F(GesturesTouchpadTest, ListenerOnlyWhileControllerGesturesAreEnabled) {
    const auto record = NumberedRecord();
    m_State.SetControllerGesturesEnabled(true);
    m_State.SetControllerGesturesEnabled(true);  // one listener, one source
    ControllerSourceRef source = FindControllerDataSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->m_GestureListeners.Size(), 1u);
    EXPECT_EQ(sim_input_service_count(), 1u);
    sim_controller_gesture(1, 0, record.data(), uint32_t(record.size()));
    sim_input_wait_idle();
    m_State.SetControllerGesturesEnabled(false);
    EXPECT_EQ(source->m_GestureListeners.Size(), 0u);
    EXPECT_EQ(m_State.m_GestureListenerId, -1);
    source.reset();
    EXPECT_EQ(sim_input_service_count(), 0u);
    sim_controller_gesture(1, 2, record.data(), uint32_t(record.size()));  // nobody listens
    sim_input_wait_idle();
    const std::vector<TouchpadGestureEvent>& events = m_State.PublishTouchpadEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].state, 3u);
    EXPECT_EQ(events[0].record36, 0x67666564u);
}

TEST_F(GesturesTouchpadTest, EmptyControllerSourceRegistersNothingAndIsRetried) {
    sim_set_result("MLInputCreate", 4);
    m_State.SetControllerGesturesEnabled(true);
    m_State.Start();
    EXPECT_FALSE(m_State.IsControllerGesturesEnabled());
    EXPECT_EQ(m_State.m_GestureListenerId, -1);
    sim_clear_result("MLInputCreate");
    m_State.SetControllerGesturesEnabled(true);
    EXPECT_TRUE(m_State.IsControllerGesturesEnabled());
}

// A registration that runs out of memory leaves controller gestures off, and
// the next enable registers.
TEST_F(GesturesTouchpadTest, RegistrationOutOfMemoryLeavesControllerGesturesDisabled) {
    ControllerSourceRef keep = AcquireControllerDataSource();  // found, not built
    ASSERT_TRUE(keep);
    m_State.Start();
    {
        AllocationFailure failure(1);
        EXPECT_THROW(m_State.SetControllerGesturesEnabled(true), std::bad_alloc);
    }
    EXPECT_FALSE(m_State.IsControllerGesturesEnabled());
    EXPECT_EQ(keep->m_GestureListeners.Size(), 0u);
    m_State.SetControllerGesturesEnabled(true);
    EXPECT_TRUE(m_State.IsControllerGesturesEnabled());
    EXPECT_EQ(keep->m_GestureListeners.Size(), 1u);
}

// The state going while both sources are on (as at unload) removes its
// listener from a source that outlives it, and releases the hand tracker.
TEST_F(GesturesTouchpadTest, DestroyedWhileEnabledLeavesNoListenerBehind) {
    ControllerSourceRef keep = AcquireControllerDataSource();
    ASSERT_TRUE(keep);
    auto state = std::make_unique<GestureState>();
    state->SetControllerGesturesEnabled(true);
    state->SetHandGesturesEnabled(true);
    ASSERT_EQ(keep->m_GestureListeners.Size(), 1u);
    ASSERT_EQ(sim_hand_tracker_count(), 1u);
    state.reset();
    EXPECT_EQ(keep->m_GestureListeners.Size(), 0u);
    EXPECT_EQ(sim_hand_tracker_count(), 0u);
    const auto record = NumberedRecord();
    sim_controller_gesture(0, 0, record.data(), uint32_t(record.size()));  // reaches nobody
    sim_input_wait_idle();
}

// Events raised on a thread of the test reach the listener on the input
// service's thread while the scripting thread publishes: every event is
// handed out exactly once, each controller's in order.
TEST_F(GesturesTouchpadTest, ConcurrentDeliveryWhilePublishing) {
    constexpr uint32_t kEvents = 3000;
    m_State.SetControllerGesturesEnabled(true);
    std::atomic<bool> raised{false};
    std::thread raiser([&] {
        for (uint32_t i = 0; i < kEvents; ++i) {
            uint8_t record[40]{};
            std::memcpy(record + 36, &i, sizeof i);
            sim_controller_gesture(uint8_t(i % 2), i % 3, record, sizeof record);
        }
        sim_input_wait_idle();
        raised.store(true);
    });
    std::vector<uint32_t> seen[2];
    auto drain = [&] {
        for (const TouchpadGestureEvent& e : m_State.PublishTouchpadEvents()) {
            seen[e.controllerId % 2].push_back(e.record36);
        }
    };
    while (!raised.load()) drain();
    raiser.join();
    drain();
    ASSERT_EQ(seen[0].size() + seen[1].size(), kEvents);
    for (uint32_t c = 0; c < 2; ++c) {
        for (size_t k = 0; k < seen[c].size(); ++k) ASSERT_EQ(seen[c][k], 2 * k + c);
    }
}

// Switching controller gestures on and off while events arrive: a removed
// listener never runs again, so the state can go as soon as it is off.
TEST_F(GesturesTouchpadTest, ConcurrentSwitchingWhileEventsArrive) {
    ControllerSourceRef keep = AcquireControllerDataSource();  // one service throughout
    ASSERT_TRUE(keep);
    std::atomic<bool> stop{false};
    std::thread raiser([&] {
        const uint8_t record[40]{};
        for (uint32_t i = 0; !stop.load(); ++i) {
            sim_controller_gesture(uint8_t(i % 2), i % 3, record, sizeof record);
            if (i % 64 == 0) sim_input_wait_idle();
        }
    });
    for (int round = 0; round < 200; ++round) {
        auto state = std::make_unique<GestureState>();
        state->SetControllerGesturesEnabled(true);
        state->PublishTouchpadEvents();
        state->SetControllerGesturesEnabled(false);
        state.reset();  // a late delivery here would touch freed memory
    }
    stop.store(true);
    raiser.join();
    sim_input_wait_idle();
    EXPECT_EQ(keep->m_GestureListeners.Size(), 0u);
}

}  // namespace
