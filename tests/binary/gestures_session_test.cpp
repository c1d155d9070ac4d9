// The built plug-in's gesture exports driven as the scripting layer drives
// them, with the input provider running through the host simulator and the
// controller events arriving on the simulator's callback thread. The
// plug-in stays loaded across tests, so each test first brings the gesture
// state to a known point.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "gestures/gesture_exports.h"
#include "plugin_fixture.h"
#include "simdevice/input_control.h"
#include "veyrahost/boundary/gesture_records.h"
#include "veyrahost/host_input.h"

namespace {

using veyrahost::GestureId;
using veyrahost::KeyPoseGestureEvent;
using veyrahost::TouchpadGestureEvent;

// Holds the gesture exports as typed pointers, filled in by LoadGestures. Reading events through
// KeyPoses or Touchpad also consumes them, so a second read in a row shows only what has happened
// since the first.
class GesturesSessionTest : public PluginTest {
protected:
    void LoadGestures() {
        Load();
        m_Start = PLUGIN_EXPORT(Veyra_GesturesStart);
        m_Stop = PLUGIN_EXPORT(Veyra_GesturesStop);
        m_Hands = PLUGIN_EXPORT(Veyra_GesturesSetHandGesturesEnabled);
        m_Controllers = PLUGIN_EXPORT(Veyra_GesturesSetControllerGesturesEnabled);
        m_HandsEnabled = PLUGIN_EXPORT(Veyra_GesturesIsHandGesturesEnabled);
        m_ControllersEnabled = PLUGIN_EXPORT(Veyra_GesturesIsControllerGesturesEnabled);
        m_KeyPoses = PLUGIN_EXPORT(Veyra_GesturesGetKeyPoseGestureEventsPtr);
        m_Touchpad = PLUGIN_EXPORT(Veyra_GesturesGetTouchpadGestureEventsPtr);
        // Stop comes before the drain: it removes the controller listener, so nothing new can
        // arrive behind the read that empties the queue.
        m_Stop();
        Touchpad();  // events left by earlier tests
    }
    void TearDown() override {
        // The pointer is still null if the test ended before LoadGestures got this far.
        if (m_Stop != nullptr) m_Stop();
        sim_input_wait_idle();
    }

    template <typename Event>
    std::vector<Event> Read(decltype(&Veyra_GesturesGetTouchpadGestureEventsPtr) read) {
        // The odd starting count exposes an export that returns null without writing it, since
        // null must go with a count of 0. The zero stride does the same for the stride.
        uint32_t count = 0xDEAD, stride = 0;
        const void* first = read(&count, &stride);
        EXPECT_EQ(stride, sizeof(Event));
        EXPECT_EQ(first == nullptr, count == 0);
        std::vector<Event> events(count);
        // Copies the events out, so the tests do not depend on how long the export's buffer stays
        // valid. The check keeps a null source away from memcpy.
        if (count != 0) std::memcpy(events.data(), first, count * sizeof(Event));
        return events;
    }
    std::vector<KeyPoseGestureEvent> KeyPoses() { return Read<KeyPoseGestureEvent>(m_KeyPoses); }
    std::vector<TouchpadGestureEvent> Touchpad() { return Read<TouchpadGestureEvent>(m_Touchpad); }

    decltype(&Veyra_GesturesStart) m_Start = nullptr;
    decltype(&Veyra_GesturesStop) m_Stop = nullptr;
    decltype(&Veyra_GesturesSetHandGesturesEnabled) m_Hands = nullptr;
    decltype(&Veyra_GesturesSetControllerGesturesEnabled) m_Controllers = nullptr;
    decltype(&Veyra_GesturesIsHandGesturesEnabled) m_HandsEnabled = nullptr;
    decltype(&Veyra_GesturesIsControllerGesturesEnabled) m_ControllersEnabled = nullptr;
    decltype(&Veyra_GesturesGetKeyPoseGestureEventsPtr) m_KeyPoses = nullptr;
    decltype(&Veyra_GesturesGetTouchpadGestureEventsPtr) m_Touchpad = nullptr;
};

void ExpectEvent(const KeyPoseGestureEvent& e, GestureId id, uint32_t state, uint32_t keyPose,
                 int32_t hand) {
    EXPECT_EQ(e.id.first, id.first);
    EXPECT_EQ(e.id.second, id.second);
    EXPECT_EQ(e.state, state);
    EXPECT_EQ(e.keyPose, keyPose);
    EXPECT_EQ(e.hand, hand);
}

// Follows hand 0 from pose 9 to pose 2 and back. Each change gives two events, state 1 for the
// pose that ends and state 3 for the one that begins, and the ending event carries the id under
// which that pose began.
TEST_F(GesturesSessionTest, KeyPosesFromTheInputProvidersHands) {
    LoadGestures();
    m_Start();
    sim_hand_set_key_pose(0, 2);
    EXPECT_TRUE(KeyPoses().empty());  // no input provider yet

    veyrahost::InputClient client(*m_Host);
    ASSERT_EQ(client.Initialize(), 0);
    ASSERT_EQ(client.Start(), 0);
    m_Stop();
    KeyPoses();  // stopped: both hands read as 9 from here on
    m_Hands(1);
    m_Start();
    EXPECT_EQ(m_HandsEnabled(), 1);
    // Hand 1 stays at 9, the value it already reads as, so it adds no events. Hand 0 still has the
    // pose 2 set at the top of the test.
    sim_hand_set_key_pose(1, 9);
    client.Frame();  // the hands connect
    client.Frame();  // and are read
    std::vector<KeyPoseGestureEvent> events = KeyPoses();
    ASSERT_EQ(events.size(), 2u);
    // Kept because the same id must come back when this pose ends after the stop.
    const GestureId held = events[1].id;
    EXPECT_EQ(held.first, 0u);
    EXPECT_EQ(held.second % 2, 1u);
    ExpectEvent(events[0], events[0].id, 1, 9, 0);
    ExpectEvent(events[1], held, 3, 2, 0);
    EXPECT_TRUE(KeyPoses().empty());

    // Stop while the left hand holds pose 2.
    m_Stop();
    EXPECT_EQ(m_HandsEnabled(), 0);
    // The hand tracker is gone although the input provider is still running.
    EXPECT_EQ(sim_hand_tracker_count(), 0u);
    events = KeyPoses();
    ASSERT_EQ(events.size(), 2u);
    ExpectEvent(events[0], held, 1, 2, 0);
    // The next id of the same hand is two higher, so it stays odd: after 3, for example, comes 5.
    ExpectEvent(events[1], GestureId{0, held.second + 2}, 3, 9, 0);
    client.Stop();
    client.Shutdown();
}

TEST_F(GesturesSessionTest, TouchpadEventsFromTheCallbackThread) {
    LoadGestures();
    m_Controllers(1);
    EXPECT_EQ(m_ControllersEnabled(), 0);  // not started
    m_Start();
    EXPECT_EQ(m_ControllersEnabled(), 1);
    uint8_t record[40];
    // Byte i holds i + 1, so each field shows which offset it was read from. Bytes 36 to 39 are
    // 0x25 to 0x28, which read as a little-endian word give 0x28272625; bytes 12 to 15 give
    // 0x100F0E0D in the same way.
    for (size_t i = 0; i < sizeof record; ++i) record[i] = uint8_t(i + 1);
    for (uint32_t event : {0u, 1u, 2u}) sim_controller_gesture(1, event, record, sizeof record);
    sim_input_wait_idle();
    const std::vector<TouchpadGestureEvent> events = Touchpad();
    ASSERT_EQ(events.size(), 3u);
    // Expected states for the raised events 0, 1 and 2, in that order.
    const uint32_t states[3] = {3, 4, 1};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].id.first, 0u);
        // The id follows the controller and not the event: controller 1 gives 2 for all three, and
        // controller 0 gives 1 further down.
        EXPECT_EQ(events[i].id.second, 2u);
        EXPECT_EQ(events[i].state, states[i]);
        EXPECT_EQ(events[i].controllerId, 1);
        EXPECT_EQ(events[i].record36, 0x28272625u);
        EXPECT_EQ(events[i].record12, 0x100F0E0Du);
        EXPECT_EQ(std::memcmp(events[i].record0To11, record, 12), 0);
    }
    EXPECT_TRUE(Touchpad().empty());

    // Stop removes the listener; what arrived before it stays pending.
    sim_controller_gesture(0, 0, record, sizeof record);
    // Without this wait the stop could overtake the delivery, and the event would not be pending.
    sim_input_wait_idle();
    m_Stop();
    EXPECT_EQ(m_ControllersEnabled(), 0);
    EXPECT_EQ(sim_input_service_count(), 0u);
    // Raised after the stop, so it must not show up. If it did, there would be a second pending
    // event, with state 1.
    sim_controller_gesture(0, 2, record, sizeof record);
    sim_input_wait_idle();
    const std::vector<TouchpadGestureEvent> pending = Touchpad();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].state, 3u);
    EXPECT_EQ(pending[0].id.second, 1u);
}

// Null out-pointers are skipped: the events are handed over all the same.
TEST_F(GesturesSessionTest, NullCountAndStrideWriteNothing) {
    LoadGestures();
    // Start is not called in this test: enabling controller gestures is enough for events to
    // arrive, although the enabled query reports 0 until the start.
    m_Controllers(1);
    const uint8_t record[40]{};
    sim_controller_gesture(0, 0, record, sizeof record);
    sim_input_wait_idle();
    EXPECT_NE(m_Touchpad(nullptr, nullptr), nullptr);
    EXPECT_TRUE(Touchpad().empty());
    EXPECT_EQ(m_KeyPoses(nullptr, nullptr), nullptr);  // no input provider
}

// The scripting thread polls the export while the callback thread delivers.
TEST_F(GesturesSessionTest, ConcurrentTouchpadPollingThroughTheExports) {
    // One thread raises numbered events while this one drains them. The numbers must come out
    // complete, in order and without repeats.
    LoadGestures();
    m_Controllers(1);
    constexpr uint32_t kEvents = 2000;
    std::atomic<bool> raised{false};
    std::thread raiser([&] {
        uint8_t record[40]{};
        for (uint32_t i = 0; i < kEvents; ++i) {
            // Writes the sequence number where the export reads record36, so each event can be
            // told apart when it is drained.
            std::memcpy(record + 36, &i, sizeof i);
            sim_controller_gesture(0, i % 3, record, sizeof record);
        }
        sim_input_wait_idle();
        // Set only once every delivery is done, so the drain after the join finds whatever the
        // polling loop missed.
        raised.store(true);
    });
    std::vector<uint32_t> seen;
    auto drain = [&] {
        uint32_t count = 0, stride = 0;
        // Each call takes over the events pending at that moment, and they are read before the
        // next call is made.
        const auto* events = static_cast<const TouchpadGestureEvent*>(m_Touchpad(&count, &stride));
        for (uint32_t i = 0; i < count; ++i) seen.push_back(events[i].record36);
    };
    while (!raised.load()) drain();
    raiser.join();
    drain();
    ASSERT_EQ(seen.size(), kEvents);
    // The size check above rules out a wrong total; this one catches an event that is out of place
    // or repeated.
    for (uint32_t i = 0; i < kEvents; ++i) ASSERT_EQ(seen[i], i);
}

}  // namespace
