// The host's contract checks against a plug-in that breaks one rule per
// case (tests/contract/misbehaving_plugin.cpp): a session of four frames
// drives its display, input and meshing providers as the engine does, and
// the one check of that rule, and no other, reports the fault with the
// frame it came in and what was wrong.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "misbehaving_faults.h"
#include "veyrahost/display_driver.h"
#include "veyrahost/graphics_thread.h"
#include "veyrahost/host_input.h"
#include "veyrahost/host_meshing.h"
#include "veyrahost/host_simulator.h"
#include "veyrahost/library.h"

namespace {

using namespace misbehaving;
using veyrahost::ContractCheck;
using veyrahost::ContractViolation;

// Frames are numbered from 1, which leaves 0 for set-up and 5 for tear-down. The clean session
// also relies on this count for its number of submitted meshes.
constexpr uint64_t kFrames = 4;
constexpr uint64_t kMeshHandle = 0x3E;

// A function-local static, made on first use and shared by every session in the process, so it
// outlives each RunSession and the DisplayDriver that refers to it.
veyrahost::GraphicsThread& SharedGraphicsThread() {
    static veyrahost::GraphicsThread thread;
    return thread;
}

// The plug-in must lie next to the test executable; only the suffix differs between platforms.
std::string MisbehavingPluginPath() {
    return veyrahost::ExecutableDirectory() + "/MisbehavingPlugin" + veyrahost::kLibrarySuffix;
}

// Loads the plug-in with `fault` chosen and runs the session: set-up in
// frame 0, frames 1 to 4, tear-down in frame 5. Drives what registered.
void RunSession(veyrahost::HostSimulator& host, Fault fault) {
    // Opened here as well as by the host, from the same path, so both get the same loaded module
    // and the fault set through this handle is the one the host's session meets. It's declared
    // before the drivers, so it's closed after they are gone.
    veyrahost::LoadedLibrary plugin;
    std::string error;
    // A fatal check ends only RunSession; the calling test then continues with its own
    // expectations.
    ASSERT_TRUE(plugin.Open(MisbehavingPluginPath(), &error)) << error;
    auto setFault = reinterpret_cast<void (*)(uint32_t)>(plugin.Find("MisbehavingPlugin_SetFault"));
    ASSERT_NE(setFault, nullptr);
    // Must come before LoadPlugin, because the registration faults are expected in frame 0, before
    // any frame has been driven.
    setFault(fault);
    ASSERT_TRUE(host.LoadPlugin(MisbehavingPluginPath(), &error)) << error;

    veyrahost::DisplayDriver display(host, SharedGraphicsThread());
    // Graphics is started only if Initialize succeeded. When either fails, the session goes on
    // without display frames, so a refused display provider doesn't stop input and meshing from
    // being driven.
    const bool displaying = display.Initialize(&error) && display.StartGraphics() == 0;
    veyrahost::InputClient input(host);
    input.Initialize();
    input.Start();
    // Stays null if no mesh lifecycle is among the host's registrations; its set-up and tear-down
    // are then both skipped.
    const veyrahost::LifecycleProvider* meshLifecycle = nullptr;
    for (const auto& registration : host.LifecycleRegistrations()) {
        if (registration.id == "MagicLeap-Mesh") meshLifecycle = registration.provider;
    }
    if (meshLifecycle != nullptr) meshLifecycle->Initialize(kMeshHandle, meshLifecycle->userData);
    const veyrahost::MeshingClient meshing(host);

    for (uint64_t frame = 1; frame <= kFrames; ++frame) {
        // Comes first in the loop, so that whatever the calls below provoke is recorded under this
        // frame number.
        host.SetFrame(frame);
        input.Frame();
        if (displaying) display.RunFrame(true);
        veyrahost::MeshInfoOutput infos;
        // Acquires every mesh listed for the frame, new or not. The clean session expects 4
        // submissions over 4 frames, one mesh each.
        meshing.GetMeshInfos(&infos);
        for (const veyrahost::MeshInfo& info : infos.infos) {
            veyrahost::MeshOutput mesh;
            meshing.AcquireMesh(info.id, &mesh);
        }
    }

    // Gives tear-down its own number, 4 + 1 = 5, so a fault there can't be mistaken for one in the
    // last driven frame.
    host.SetFrame(kFrames + 1);
    // Graphics must stop before the display shuts down, and only if it was started; the shutdown
    // itself is unconditional.
    if (displaying) display.StopGraphics();
    display.Shutdown();
    input.Stop();
    input.Shutdown();
    if (meshLifecycle != nullptr) meshLifecycle->Shutdown(kMeshHandle, meshLifecycle->userData);
}

// One fault and the single violation it must cause. The name becomes part of the test's name, so
// it must be unique and made of letters, digits or underscores. Check, frame and entry must match
// exactly, the details only in part.
struct ViolationCase {
    const char* name;
    Fault fault;
    ContractCheck check;
    uint64_t frame;
    const char* entry;
    const char* details;  // a part of the details
};

// The details carry the numbers of the fault. For RotationNotUnit, (0, 1.2, 0, 1.6) has length
// sqrt(1.44 + 2.56) = 2; for PartialTriangle, 4 indices leave 1 over after one triangle. Rows with
// ContractCheck::Registration expect frame 0, since registering comes before the first frame, and
// all others expect kFaultFrame.
const ViolationCase kCases[] = {
    {"UndescribedFeature", kUndescribedFeature, ContractCheck::Feature, kFaultFrame, "SetBoolean",
     "device 0 has no feature 99: its definition has 6"},
    {"WrongKind", kWrongKind, ContractCheck::Feature, kFaultFrame, "SetAxis1D",
     "feature 0 (\"IsTracked\") of device 0 is Boolean, not Axis1D"},
    {"CustomSize", kCustomSize, ContractCheck::Feature, kFaultFrame, "SetCustom",
     "feature 5 (\"Marker\") of device 0 is 8 bytes, not 4"},
    {"RotationNotUnit", kRotationNotUnit, ContractCheck::Pose, kFaultFrame, "SetRotation",
     "rotation (0, 1.2, 0, 1.6) has length 2, not 1"},
    {"PositionNotFinite", kPositionNotFinite, ContractCheck::Pose, kFaultFrame, "SetAxis3D",
     "feature 2 (\"DevicePosition\") of device 0: component 1 is nan"},
    {"RenderPoseNotUnit", kRenderPoseNotUnit, ContractCheck::Pose, kFaultFrame, "PrepareNextFrame",
     "render pass 0 view 0: rotation (0, 0, 0, 0.5) has length 0.5"},
    {"ProjectionNotFinite", kProjectionNotFinite, ContractCheck::Pose, kFaultFrame,
     "PrepareNextFrame", "render pass 0 view 1: projection matrix component 5 is inf"},
    {"CullingSingular", kCullingSingular, ContractCheck::Pose, kFaultFrame, "PrepareNextFrame",
     "culling pass 0: projection matrix is singular"},
    {"StaleStateHandle", kStaleStateHandle, ContractCheck::DisconnectedDevice, kFaultFrame,
     "SetBoolean", "device 0 is not connected"},
    {"QueryUnknownTexture", kQueryUnknownTexture, ContractCheck::Texture, kFaultFrame,
     "QueryTextureDesc", "texture 51 was never created"},
    {"DestroyTwice", kDestroyTwice, ContractCheck::Texture, kFaultFrame, "DestroyTexture",
     "texture 2 was destroyed already"},
    {"UnknownPassTexture", kUnknownPassTexture, ContractCheck::RenderPass, kFaultFrame,
     "PrepareNextFrame", "render pass 0 names texture 101, which was never created"},
    {"IndexPastVertices", kIndexPastVertices, ContractCheck::Mesh, kFaultFrame, "SubmitMeshData",
     "index 2 is 7, past the 3 vertices"},
    {"PartialTriangle", kPartialTriangle, ContractCheck::Mesh, kFaultFrame, "SubmitMeshData",
     "4 indices make no whole number of triangles"},
    {"PointCloudCounts", kPointCloudCounts, ContractCheck::Mesh, kFaultFrame, "SubmitMeshData",
     "a point cloud of 3 vertices with 2 indices"},
    {"TextureOnMainThread", kTextureOnMainThread, ContractCheck::Thread, kFaultFrame,
     "CreateTexture", "called on a thread other than the host's graphics thread"},
    {"InputOnGraphicsThread", kInputOnGraphicsThread, ContractCheck::Thread, kFaultFrame,
     "TrackingOriginUpdated", "called on the host's graphics thread"},
    {"EmptyLifecycleEntry", kEmptyLifecycleEntry, ContractCheck::Registration, 0,
     "RegisterLifecycleProvider", "LifecycleProvider entry 3 (Stop) is empty"},
    {"EmptyGraphicsEntry", kEmptyGraphicsEntry, ContractCheck::Registration, 0,
     "RegisterGraphicsThreadProvider", "GraphicsThreadProvider entry 2 (SubmitFrame) is empty"},
    {"EmptyInputEntry", kEmptyInputEntry, ContractCheck::Registration, 0, "RegisterInputProvider",
     "InputProviderCallbacks entry 5 (HandleDeviceCommand) is empty"},
};

class ContractViolationTest : public ::testing::TestWithParam<ViolationCase> {};

// The total and the count for the expected check must both be 1: together they show that the right
// check fired and that no other did.
TEST_P(ContractViolationTest, OnlyTheBrokenRuleIsReported) {
    const ViolationCase& expected = GetParam();
    veyrahost::HostSimulator host;
    RunSession(host, expected.fault);
    EXPECT_EQ(host.ContractViolationCount(), 1u);
    EXPECT_EQ(host.ContractViolationCount(expected.check), 1u);
    // Taking returns the violations and empties the host's store, so both counts above must be
    // read before this.
    const std::vector<ContractViolation> violations = host.TakeContractViolations();
    // Fatal, because the first element is read next.
    ASSERT_EQ(violations.size(), 1u);
    const ContractViolation& violation = violations[0];
    EXPECT_EQ(violation.check, expected.check) << veyrahost::DescribeViolation(violation);
    EXPECT_EQ(violation.frame, expected.frame);
    EXPECT_EQ(violation.entry, expected.entry);
    // A substring match leaves the host free to word the rest of the message; the full text is
    // printed on failure.
    EXPECT_NE(violation.details.find(expected.details), std::string::npos) << violation.details;
    EXPECT_EQ(host.ContractViolationCount(), 0u);  // taken
}

// Uses each row's name as the test suffix, so a failure shows "WrongKind" instead of an index.
INSTANTIATE_TEST_SUITE_P(Faults, ContractViolationTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Counting and storing are separate: every bad write raises the count, but the list stops at
// kKeptViolations. The fault must therefore write at least that many times for the size check to
// hold.
TEST(ContractSession, AFloodIsCountedInFullAndKeptInPart) {
    veyrahost::HostSimulator host;
    RunSession(host, kFeatureFlood);
    EXPECT_EQ(host.ContractViolationCount(), kFloodWrites);
    EXPECT_EQ(host.ContractViolationCount(ContractCheck::Feature), kFloodWrites);
    // Reads the list without taking it, unlike the parameterized test.
    const std::vector<ContractViolation> kept = host.ContractViolations();
    ASSERT_EQ(kept.size(), veyrahost::HostSimulator::kKeptViolations);
    for (const ContractViolation& violation : kept) EXPECT_EQ(violation.frame, kFaultFrame);
}

// The counterpart to the fault cases: the same session without a fault must report nothing. The
// call counts at the end keep it from passing just because the session drove nothing.
TEST(ContractSession, WithoutAFaultIsClean) {
    veyrahost::HostSimulator host;
    RunSession(host, kNoFault);
    // Prints each violation before the count is checked, so a failure says what was reported and
    // not just how many.
    for (const ContractViolation& violation : host.ContractViolations()) {
        ADD_FAILURE() << veyrahost::DescribeViolation(violation);
    }
    EXPECT_EQ(host.ContractViolationCount(), 0u);
    // The session did reach every provider.
    EXPECT_GT(host.EntryCalls("SetRotation"), kFrames);
    // Exactly 4: one submission for each driven frame, and none from set-up or tear-down.
    EXPECT_EQ(host.EntryCalls("SubmitMeshData"), kFrames);
    // Equal counts after tear-down mean as many destroy calls as create calls.
    EXPECT_EQ(host.EntryCalls("CreateTexture"), host.EntryCalls("DestroyTexture"));
}

}  // namespace
