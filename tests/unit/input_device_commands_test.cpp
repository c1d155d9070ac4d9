// HandleDeviceCommand: each code with its size check, the command eye
// holder, the tracker switch and the feedback patterns.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "input/controller_data_source.h"
#include "input/input_exports.h"
#include "support/fresh_process.h"
#include "support/input_fixture.h"

using namespace veyra::input;

namespace {

constexpr uint32_t kQE = 0x4D4C5145, kSE = 0x4D4C5345, kQC = 0x4D4C5143, kSC = 0x4D4C5343,
                   kVP = 0x4D4C5650, kLP = 0x4D4C4C50, kLE = 0x4D4C4C45;

// Commands go through the callback record the provider handed to the host, so the tests take the
// same path as a real caller. A result of 0 means accepted and 1 refused or failed.
class InputDeviceCommandsTest : public InputProviderFixture {
protected:
    // The command eye holder can outlive a test, so it is emptied here. This must come before the
    // base class teardown, because the command still needs the host's callback record.
    void TearDown() override {
        uint8_t off = 0;
        Command(kSE, 0, &off, 1);
        InputProviderFixture::TearDown();
    }
    int32_t Command(uint32_t code, uint32_t id, void* buffer, uint32_t size) {
        InputProviderCallbacks* record = m_Host.Callbacks();
        return record->HandleDeviceCommand(kHandle, record->userData, code, id, buffer, size);
    }
};

// Every row runs twice, once with a filled buffer and once with a null one. The null call must
// fail even in the rows that otherwise succeed.
TEST_F(InputDeviceCommandsTest, CodesSizesAndResults) {
    struct Case {
        uint32_t code;
        uint32_t size;
        bool source;  // a live controller source
        int32_t result;
    };
    // Sizes must match exactly: with a source, kVP takes 8 bytes and refuses both 4 and 12. kQC
    // and kVP also appear without a source and fail at the right size, while kQE works without
    // one. The last two rows are unknown codes.
    const Case cases[] = {
        {kQE, 1, false, 0},       {kQE, 0, false, 1}, {kQE, 2, false, 1}, {kQC, 1, false, 1},
        {kQC, 1, true, 0},        {kQC, 4, true, 1},  {kVP, 8, false, 1}, {kVP, 8, true, 0},
        {kVP, 4, true, 1},        {kVP, 12, true, 1}, {kLP, 12, true, 0}, {kLP, 8, true, 1},
        {kLE, 20, true, 0},       {kLE, 12, true, 1}, {kSE, 4, false, 1}, {kSC, 0, true, 1},
        {0x4D4C5858, 1, true, 1}, {0, 0, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.code << " size " << std::dec << c.size);
        // The reference lives for one turn of the loop, so a row that asks for no source is not
        // helped by the row before it.
        ControllerSourceRef source =
            c.source ? AcquireControllerDataSource() : ControllerSourceRef();
        // The buffer is larger than the greatest size in the table, 20 bytes, and its fill value
        // makes any write to the first byte visible.
        std::array<uint8_t, 24> buffer;
        buffer.fill(0xAB);
        // Counted after the source is acquired, so calls made for the acquisition are not mistaken
        // for calls made by the command.
        const uint64_t vendorCalls = sim_total_call_count();
        EXPECT_EQ(Command(c.code, 0, buffer.data(), c.size), c.result);
        if (c.result == 1) {
            EXPECT_EQ(buffer[0], 0xAB);  // a refused command leaves the buffer
            EXPECT_EQ(sim_total_call_count(), vendorCalls);
        }
        // A null buffer is a wrong size.
        EXPECT_EQ(Command(c.code, 0, nullptr, c.size), 1);
    }
}

// The feedback payloads are plain arrays of 32-bit values, two, three and five of them, which
// gives the sizes 8, 12 and 20.
TEST_F(InputDeviceCommandsTest, FeedbackValuesPassThroughForTheLowByte) {
    ControllerSourceRef source = AcquireControllerDataSource();
    const uint32_t vibe[2] = {3, 4};
    const uint32_t led[3] = {5, 6, 7};
    uint8_t effect[20 + 1];  // read from an unaligned address
    const uint32_t effectValues[5] = {8, 9, 10, 11, 12};
    std::memcpy(effect + 1, effectValues, 20);
    // Only the low byte of the id picks the controller: 0x101 is recorded as controller 1.
    EXPECT_EQ(Command(kVP, 0x101, const_cast<uint32_t*>(vibe), 8), 0);
    EXPECT_EQ(Command(kLP, 1, const_cast<uint32_t*>(led), 12), 0);
    EXPECT_EQ(Command(kLE, 0, effect + 1, 20), 0);
    ASSERT_EQ(sim_feedback_count(), 3u);
    SimFeedback feedback{};
    sim_feedback_get(0, &feedback);
    EXPECT_EQ(feedback.controller, 1);
    EXPECT_EQ(feedback.values[0], 3u);
    EXPECT_EQ(feedback.values[1], 4u);
    sim_feedback_get(1, &feedback);
    EXPECT_EQ(feedback.values[2], 7u);
    sim_feedback_get(2, &feedback);
    EXPECT_EQ(feedback.kind, 2u);
    EXPECT_EQ(feedback.values[4], 12u);
    // A failure from the vendor call comes back as 1, the same result as a wrong size.
    sim_set_result("MLInputStartControllerFeedbackPatternLED", 4);
    EXPECT_EQ(Command(kLP, 1, const_cast<uint32_t*>(led), 12), 1);
}

TEST_F(InputDeviceCommandsTest, CommandEyeHolderIsApartFromTheExports) {
    uint8_t byte = 1;
    EXPECT_EQ(Command(kSE, 2, &byte, 1), 0);
    EXPECT_EQ(sim_eye_tracker_count(), 1u);
    // A value that is neither 0 nor 1 goes in first, so the byte read afterwards must have been
    // written by the query.
    byte = 7;
    EXPECT_EQ(Command(kQE, 2, &byte, 1), 0);
    EXPECT_EQ(byte, 1);
    EXPECT_EQ(Veyra_InputGetEyeTrackerActive(), 0);  // the exports' holder is empty
    byte = 1;
    EXPECT_EQ(Command(kSE, 2, &byte, 1), 0);  // again: the same tracker
    EXPECT_EQ(sim_call_count("MLEyeTrackingCreate"), 1u);
    byte = 0;
    EXPECT_EQ(Command(kSE, 2, &byte, 1), 0);
    EXPECT_EQ(sim_eye_tracker_count(), 0u);
    byte = 7;
    EXPECT_EQ(Command(kQE, 2, &byte, 1), 0);
    EXPECT_EQ(byte, 0);

    // Setting reports success even when no tracker could be created. A caller learns the outcome
    // only by querying afterwards.
    sim_set_result("MLEyeTrackingCreate", 4);
    byte = 1;
    EXPECT_EQ(Command(kSE, 2, &byte, 1), 0);
    EXPECT_EQ(Command(kQE, 2, &byte, 1), 0);
    EXPECT_EQ(byte, 0);  // creation failed: the holder stays empty
}

// The first tracker command of the process applies the default
// configuration; the test runs in a fresh process so that its command is the
// first.
TEST_F(InputDeviceCommandsTest, TrackerCommandsReportFailureEvenWhenTheySwitch) {
    RunInFreshProcess([&] {
        uint8_t byte = 1;
        // The result is 1 here and in each later kSC call, so the checks that follow look at the
        // state instead of the result.
        EXPECT_EQ(Command(kSC, 0, &byte, 1), 1);  // no source: only the default recorded
        EXPECT_EQ(sim_call_count("MLControllerCreateEx"), 0u);
        EXPECT_EQ(CurrentControllerConfiguration().flags[1], 1);

        ControllerSourceRef source = AcquireControllerDataSource();
        // With a source the switch takes effect despite the result of 1. The single create call
        // counted below belongs to this switch.
        EXPECT_EQ(Command(kSC, 0, &byte, 1), 1);
        EXPECT_TRUE(IsTrackerActive(source));
        EXPECT_EQ(sim_call_count("MLControllerCreateEx"), 1u);  // default not applied again
        // Cleared so that the 1 seen after the query cannot be left over from the switch command.
        byte = 0;
        EXPECT_EQ(Command(kQC, 0, &byte, 1), 0);
        EXPECT_EQ(byte, 1);
        byte = 0;
        EXPECT_EQ(Command(kSC, 0, &byte, 1), 1);
        EXPECT_FALSE(IsTrackerActive(source));
    });
}

}  // namespace
