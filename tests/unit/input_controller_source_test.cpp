// The controller service: listener registries, tracker creation and
// configuration, the controller exports and the feedback patterns.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "input/controller_data_source.h"
#include "input/input_exports.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "support/fresh_process.h"

using namespace veyra::input;

namespace {

using Bytes3 = std::array<uint8_t, 3>;

// Gives the three flags the simulator last received when a tracker was created, not the
// configuration the module has recorded. A test comparing against it therefore sees what reached
// the vendor call.
Bytes3 LastConfiguration() {
    Bytes3 out{};
    sim_controller_last_configuration(out.data());
    return out;
}

class InputControllerSourceTest : public ::testing::Test {
protected:
    // Call counts in the tests are absolute numbers, so each test has to start from a reset
    // simulator.
    void SetUp() override { sim_reset(); }
    void TearDown() override {
        // Callbacks run on the service thread. Waiting first keeps one that is still under way
        // from meeting a simulator that is being reset.
        sim_input_wait_idle();
        sim_reset();
    }
};

TEST_F(InputControllerSourceTest, OneSourceWithItsInputServiceAndNoTracker) {
    ControllerSourceRef first = AcquireControllerDataSource();
    ASSERT_TRUE(first);
    // Acquiring again returns the same source and creates no second input service, as the call
    // counts of 1 below confirm.
    EXPECT_EQ(AcquireControllerDataSource(), first);
    EXPECT_EQ(FindControllerDataSource(), first);
    EXPECT_EQ(sim_call_count("MLInputCreate"), 1u);
    EXPECT_EQ(sim_call_count("MLInputSetControllerCallbacks"), 1u);
    EXPECT_EQ(sim_controller_tracker_count(), 0u);
    EXPECT_FALSE(IsTrackerActive(first));
    // The temporaries returned above are already gone, so this drops the last reference. The
    // lookup then finds nothing, which shows that the module itself does not keep the source
    // alive.
    first.reset();
    EXPECT_FALSE(FindControllerDataSource());
    EXPECT_EQ(sim_call_count("MLInputDestroy"), 1u);
    EXPECT_EQ(sim_input_service_count(), 0u);
}

TEST_F(InputControllerSourceTest, CreationFailuresGiveAnEmptySource) {
    // The first step fails, so there is no service yet and the destroy count must stay 0.
    sim_set_result("MLInputCreate", 4);
    EXPECT_FALSE(AcquireControllerDataSource());
    EXPECT_EQ(sim_call_count("MLInputDestroy"), 0u);
    // The service has to be created successfully this time, or the failure of the callback
    // registration would never be reached.
    sim_clear_result("MLInputCreate");
    sim_set_result("MLInputSetControllerCallbacks", 4);
    EXPECT_FALSE(AcquireControllerDataSource());
    EXPECT_EQ(sim_call_count("MLInputDestroy"), 1u);  // the service created is destroyed
    EXPECT_FALSE(FindControllerDataSource());
}

TEST_F(InputControllerSourceTest, ListenerIdsCountUpAndDispatchInIdOrder) {
    ControllerSourceRef source = AcquireControllerDataSource();
    std::vector<int> calls;
    EXPECT_EQ(AddButtonListener(source, [&](uint32_t, uint8_t, uint32_t) { calls.push_back(0); }),
              0);
    EXPECT_EQ(AddButtonListener(source, [&](uint32_t, uint8_t, uint32_t) { calls.push_back(1); }),
              1);
    EXPECT_EQ(AddConnectionListener(source, [](uint32_t, uint8_t) {}), 0);  // its own counter
    EXPECT_EQ(AddGestureListener(source, [](uint32_t, uint8_t, const void*) {}), 0);
    RemoveButtonListener(source, 7);  // not registered: nothing changes
    EXPECT_EQ(source->m_ButtonListeners.Size(), 2u);
    sim_controller_button(0, 1, 1);
    // The listeners run on the service thread, so the vector may be read only once the simulator
    // is idle.
    sim_input_wait_idle();
    EXPECT_EQ(calls, (std::vector<int>{0, 1}));
    RemoveButtonListener(source, 0);
    // Id 0 is free again but is not reused: the next id is 2. A stale id can therefore never
    // remove a listener that was added later.
    EXPECT_EQ(AddButtonListener(source, [&](uint32_t, uint8_t, uint32_t) { calls.push_back(2); }),
              2);
    calls.clear();
    sim_controller_button(0, 1, 1);
    sim_input_wait_idle();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));

    ControllerSourceRef none;
    // An empty source gives -1, which cannot be mistaken for a real id because those start at 0.
    EXPECT_EQ(AddButtonListener(none, [](uint32_t, uint8_t, uint32_t) {}), -1);
    EXPECT_EQ(AddConnectionListener(none, [](uint32_t, uint8_t) {}), -1);
    EXPECT_EQ(AddGestureListener(none, [](uint32_t, uint8_t, const void*) {}), -1);
    RemoveGestureListener(none, 0);
}

TEST_F(InputControllerSourceTest, SevenCallbacksReachTheirRegistries) {
    ControllerSourceRef source = AcquireControllerDataSource();
    struct Heard {
        char kind;
        uint32_t event;
        uint8_t id;
        uint32_t code;
    };
    std::vector<Heard> heard;  // written on the service thread, read after wait_idle
    // The first word is copied inside the callback, so nothing depends on how long the record
    // stays valid after it returns.
    AddGestureListener(source, [&](uint32_t event, uint8_t id, const void* record) {
        heard.push_back({'g', event, id, *static_cast<const uint32_t*>(record)});
    });
    AddButtonListener(source, [&](uint32_t event, uint8_t id, uint32_t code) {
        heard.push_back({'b', event, id, code});
    });
    AddConnectionListener(source, [&](uint32_t event, uint8_t id) {
        heard.push_back({'c', event, id, 0});
    });
    const uint32_t record[10] = {42};
    for (uint32_t event = 0; event < 3; ++event)
        sim_controller_gesture(1, event, record, sizeof record);
    sim_controller_button(0, 4, 1);
    sim_controller_button(0, 4, 0);
    sim_controller_connect(1);
    sim_controller_disconnect(1);
    sim_input_wait_idle();
    // This has to be an assertion that ends the test, because the loop below indexes seven
    // entries.
    ASSERT_EQ(heard.size(), 7u);
    const char kinds[] = {'g', 'g', 'g', 'b', 'b', 'c', 'c'};
    // Event numbers start again at 0 for each kind: gestures use 0 to 2, a press is 0 and a
    // release 1, a connect is 0 and a disconnect 1. The kind is needed to tell them apart.
    const uint32_t events[] = {0, 1, 2, 0, 1, 0, 1};
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(heard[i].kind, kinds[i]);
        EXPECT_EQ(heard[i].event, events[i]);
    }
    EXPECT_EQ(heard[0].code, 42u);
    EXPECT_EQ(heard[0].id, 1);
    EXPECT_EQ(heard[3].code, 4u);
}

TEST_F(InputControllerSourceTest, TrackerSwitchAndConfiguration) {
    ControllerSourceRef source = AcquireControllerDataSource();
    const ControllerConfiguration mixed{{1, 0, 1}};
    // Configuration re-creates the tracker, active afterwards.
    EXPECT_TRUE(SetControllerConfiguration(source, mixed));
    EXPECT_EQ(LastConfiguration(), (Bytes3{1, 0, 1}));
    EXPECT_TRUE(IsTrackerActive(source));
    EXPECT_TRUE(SetControllerConfiguration(source, ControllerConfiguration{{0, 1, 0}}));
    // The first configuration found no tracker to destroy and the second replaced one, hence one
    // destroy and still a single tracker.
    EXPECT_EQ(sim_call_count("MLControllerDestroy"), 1u);
    EXPECT_EQ(sim_controller_tracker_count(), 1u);

    // The result tells whether a tracker is active afterwards, not whether the call worked, so a
    // successful switch-off returns false.
    EXPECT_FALSE(SetTrackerActive(source, 0));
    EXPECT_EQ(sim_controller_tracker_count(), 0u);
    EXPECT_FALSE(SetTrackerActive(source, 0));  // nothing to destroy
    EXPECT_EQ(sim_call_count("MLControllerDestroy"), 2u);
    EXPECT_TRUE(SetTrackerActive(source, 1));
    EXPECT_EQ(LastConfiguration(), (Bytes3{0, 1, 0}));  // the current configuration
    EXPECT_TRUE(SetTrackerActive(source, 1));           // already there
    // Two creations come from the configurations and one from switching on again. The repeated
    // switch-on adds none.
    EXPECT_EQ(sim_call_count("MLControllerCreateEx"), 3u);

    sim_set_result("MLControllerCreateEx", 4);
    // The tracker that was running is gone after this failure: the old one is not kept when its
    // replacement cannot be created.
    EXPECT_FALSE(SetControllerConfiguration(source, mixed));
    EXPECT_FALSE(IsTrackerActive(source));
    sim_clear_result("MLControllerCreateEx");

    // Without a source the configuration is still recorded.
    EXPECT_TRUE(
        SetControllerConfiguration(ControllerSourceRef(), ControllerConfiguration{{0, 0, 1}}));
    EXPECT_EQ(CurrentControllerConfiguration().flags[2], 1);
    EXPECT_FALSE(SetTrackerActive(ControllerSourceRef(), 1));
    EXPECT_FALSE(IsTrackerActive(ControllerSourceRef()));

    source.reset();  // the last reference destroys the tracker too
    EXPECT_EQ(sim_controller_tracker_count(), 0u);
}

TEST_F(InputControllerSourceTest, StateQueries) {
    ControllerSourceRef source = AcquireControllerDataSource();
    ControllerInputState input[2]{};
    ControllerTrackingState tracking[2]{};
    // Input state comes from the input service and is available as soon as there is a source,
    // while tracking state also needs an active tracker.
    EXPECT_TRUE(GetInputState(source, input));
    EXPECT_FALSE(GetTrackerState(source, tracking));  // no tracker
    ASSERT_TRUE(SetTrackerActive(source, 1));
    EXPECT_TRUE(GetTrackerState(source, tracking));
    EXPECT_EQ(tracking[1].streams[2].mode, 2u);
    EXPECT_FALSE(GetInputState(ControllerSourceRef(), input));
    EXPECT_FALSE(GetTrackerState(ControllerSourceRef(), tracking));
}

// The first tracker switch of the process applies the default configuration
// first; the test runs in a fresh process so that its switch is the first.
TEST_F(InputControllerSourceTest, ControllerExports) {
    RunInFreshProcess([] {
        // The values differ from the expected ones in each place, so the check proves that the
        // export overwrote all three flags.
        ControllerConfiguration configuration{{0, 7, 0}};
        Veyra_InputGetDefaultControllerConfiguration(&configuration);
        EXPECT_EQ((Bytes3{configuration.flags[0], configuration.flags[1], configuration.flags[2]}),
                  (Bytes3{1, 1, 1}));
        Veyra_InputGetDefaultControllerConfiguration(nullptr);

        EXPECT_EQ(Veyra_InputGetControllerTrackerActive(), 0);
        ControllerSourceRef source = AcquireControllerDataSource();
        // Even a first switch to off applies the default configuration, which creates a tracker,
        // and then destroys it. That gives one creation, one destruction and an inactive tracker.
        Veyra_InputSetControllerTrackerActive(0);
        EXPECT_EQ(sim_call_count("MLControllerCreateEx"), 1u);
        EXPECT_EQ(sim_call_count("MLControllerDestroy"), 1u);
        EXPECT_EQ(LastConfiguration(), (Bytes3{1, 1, 1}));
        EXPECT_EQ(Veyra_InputGetControllerTrackerActive(), 0);

        Veyra_InputSetControllerTrackerActive(1);
        EXPECT_EQ(Veyra_InputGetControllerTrackerActive(), 1);
        Veyra_InputSetControllerTrackerActive(0);
        EXPECT_EQ(sim_call_count("MLControllerCreateEx"), 2u);  // default applied once only

        // A configuration on an inactive tracker leaves it active.
        const ControllerConfiguration mixed{{0, 1, 1}};
        Veyra_InputSetControllerConfiguration(&mixed);
        EXPECT_EQ(Veyra_InputGetControllerTrackerActive(), 1);
        EXPECT_EQ(LastConfiguration(), (Bytes3{0, 1, 1}));
        // Null is ignored; the creation count at the end shows that it did not re-create the
        // tracker.
        Veyra_InputSetControllerConfiguration(nullptr);

        source.reset();
        Veyra_InputSetControllerTrackerActive(1);  // no source: nothing
        EXPECT_EQ(Veyra_InputGetControllerTrackerActive(), 0);
        // The three creations are the default configuration, the switch to on and the mixed
        // configuration. The switch without a source adds none.
        EXPECT_EQ(sim_call_count("MLControllerCreateEx"), 3u);
    });
}

TEST_F(InputControllerSourceTest, FeedbackExports) {
    EXPECT_EQ(Veyra_StartControllerFeedbackPatternVibe(0, 1, 2), 0);
    EXPECT_EQ(Veyra_StartControllerFeedbackPatternLED(0, 1, 2, 3), 0);
    EXPECT_EQ(Veyra_StartControllerFeedbackPatternEffectLED(0, 1, 2, 3, 4, 5), 0);
    EXPECT_EQ(sim_total_call_count(), 0u);  // no vendor function without a source

    // The feedback exports take no source argument and work on the one that exists, so this
    // reference must stay alive during the calls below.
    ControllerSourceRef source = AcquireControllerDataSource();
    EXPECT_EQ(Veyra_StartControllerFeedbackPatternVibe(1, 10, 20), 1);
    EXPECT_EQ(Veyra_StartControllerFeedbackPatternLED(0, 11, 12, 13), 1);
    EXPECT_EQ(Veyra_StartControllerFeedbackPatternEffectLED(1, 21, 22, 23, 24, 25), 1);
    sim_set_result("MLInputStartControllerFeedbackPatternVibe", 5);
    EXPECT_EQ(Veyra_StartControllerFeedbackPatternVibe(1, 10, 20), 0);

    // Four patterns were requested, but the one the vendor call refused is not recorded.
    ASSERT_EQ(sim_feedback_count(), 3u);
    SimFeedback feedback{};
    ASSERT_TRUE(sim_feedback_get(0, &feedback));
    EXPECT_EQ(feedback.kind, 0u);
    EXPECT_EQ(feedback.controller, 1);
    // The first argument is the controller and the rest are stored in order, so a call with 1, 10,
    // 20 has 20 at index 1. For the effect pattern, 21 to 25 fill indexes 0 to 4.
    EXPECT_EQ(feedback.values[1], 20u);
    ASSERT_TRUE(sim_feedback_get(2, &feedback));
    EXPECT_EQ(feedback.kind, 2u);
    EXPECT_EQ(feedback.values[0], 21u);
    EXPECT_EQ(feedback.values[4], 25u);
}

}  // namespace
