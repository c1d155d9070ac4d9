// The perception exports of the loaded plug-in without any vendor library.
#include <cstdint>

#include "perception/perception_exports.h"
#include "plugin_fixture.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/pose.h"

namespace {

using simdevice::vendor::FrameUid;
using veyrahost::Pose;

TEST_F(PluginTest, PerceptionNoLibraryExportsAnswerZeroAndHoldersStillWork) {
    Load();

    // The holder does not depend on the device: retaining gives a handle that is not null, and it
    // is released as usual.
    void* holder = PLUGIN_EXPORT(Veyra_RetainPerceptionStack)();
    EXPECT_NE(holder, nullptr);
    PLUGIN_EXPORT(Veyra_ReleasePerceptionStack)(holder);

    const FrameUid id{1, 1};
    // The sevens are a marker: the position still reads 7 after the call returns 0, so a failed
    // query does not overwrite it.
    Pose pose{{7, 7, 7}, {7, 7, 7, 7}};
    EXPECT_EQ(PLUGIN_EXPORT_AS(uint8_t(const FrameUid*, Pose*), Veyra_TryGetPose)(&id, &pose), 0);
    EXPECT_EQ(pose.position[0], 7.0f);

    void* handle = nullptr;
    // Initialize reports 1 although no head tracker could be created. The failure shows only in
    // the trace and in the transform's 0, and the handle still has to be shut down.
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyInitialize)(&handle), 1);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGetTransform)(handle, 0), 0);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyShutdown)(handle), 1);
    EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyIsDeviceConnected)(), 0);

    EXPECT_EQ(sim_total_call_count(), 0u);  // no vendor function was reached
    // One message for the whole test: asking for the transform afterwards must not log the failure
    // again.
    size_t createFailures = 0;
    for (const auto& line : m_Host->TraceLines()) {
        if (line.format == "[HeadTrackingDataSource] Failed to create the headTracker!")
            ++createFailures;
    }
    EXPECT_EQ(createFailures, 1u);
}

}  // namespace
