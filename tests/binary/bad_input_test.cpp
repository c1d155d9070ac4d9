// Bad input a caller may pass: null pointers, zero counts, unknown ids and
// codes, to every export and provider callback that takes them, while the
// three providers run and again once they are shut down. Each gives its
// defined answer and changes nothing; none crashes.
#include <functional>
#include <string>
#include <vector>

#include "display/display_exports.h"
#include "export_signatures.h"
#include "gestures/gesture_exports.h"
#include "host_records.h"
#include "imagetracking_fixture.h"
#include "input/input_exports.h"
#include "meshing/meshing_exports.h"
#include "simdevice/vendor/controller_records.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/display_records.h"
#include "veyrahost/boundary/input_records.h"
#include "veyrahost/boundary/meshing_records.h"
#include "veyrahost/boundary/pose.h"
#include "veyrahost/graphics_thread.h"

namespace {

using export_signatures::AcquireConfidence;
using export_signatures::ControllerConfigurationIn;
using export_signatures::ControllerConfigurationOut;
using export_signatures::ReleaseConfidence;
using export_signatures::SetStationary;
using export_signatures::TryGetPose;
using export_signatures::TryGetTaggedPose;
using export_signatures::UpdateSettings;
using simdevice::vendor::FrameUid;
using veyrahost::FrameHints;
using veyrahost::GraphicsThreadProvider;
using veyrahost::GraphicsThreadStartRecord;
using veyrahost::InputProviderCallbacks;
using veyrahost::LifecycleProvider;
using veyrahost::MeshId;
using veyrahost::MeshInfo;
using veyrahost::MeshProviderCallbacks;
using veyrahost::NextFrameDesc;
using veyrahost::Pose;
// The one handle passed to every lifecycle call and provider callback in this test, so that start,
// callbacks and shutdown all name the same instance.
constexpr uint64_t kHandle = 0xBAD;

// A named group of calls that runs once with the providers up and once after shutdown. Its
// expectations must therefore hold in both states, and it must not leave anything behind that
// changes the second run.
struct Case {
    const char* name;
    std::function<void()> run;
};

class BadInputTest : public ImageTrackingBinaryTest {};

// Brings up the three providers, fetches the callback tables they registered, then runs one list
// of cases twice with a shutdown in between. A single set of expected values serves both rounds,
// which is how the test shows that the answers don't depend on the providers being alive.
TEST_F(BadInputTest, NullsZeroCountsAndUnknownCodesGiveDefinedResults) {
    LoadExports();
    veyrahost::GraphicsThread graphics;
    // This array also sets the order of Stop and Shutdown further down: display, input, then mesh,
    // the same order as the start.
    const LifecycleProvider* lifecycles[] = {FindLifecycle(*m_Host, "MagicLeap-Display"),
                                             FindLifecycle(*m_Host, "MagicLeap-Input"),
                                             FindLifecycle(*m_Host, "MagicLeap-Mesh")};
    for (const LifecycleProvider* lifecycle : lifecycles) {
        // Fatal, because the next lines call through the pointer.
        ASSERT_NE(lifecycle, nullptr);
        ASSERT_EQ(lifecycle->Initialize(kHandle, lifecycle->userData), 0);
        ASSERT_EQ(lifecycle->Start(kHandle, lifecycle->userData), 0);
    }
    // The three tables are fetched once, after every provider has started, and the same pointers
    // are used again after shutdown. The host must therefore keep the tables readable for the
    // whole test.
    const auto* display =
        LastRegistered<GraphicsThreadProvider>(*m_Host, veyrahost::HostInterface::Display);
    const auto* input =
        LastRegistered<InputProviderCallbacks>(*m_Host, veyrahost::HostInterface::Input);
    const auto* meshing =
        LastRegistered<MeshProviderCallbacks>(*m_Host, veyrahost::HostInterface::Meshing);
    ASSERT_NE(display, nullptr);
    ASSERT_NE(input, nullptr);
    ASSERT_NE(meshing, nullptr);
    // Starts at a value other than the expected 0, so a lambda that never ran can't pass for a
    // successful start.
    int32_t started = 1;
    // The result is read on the next line, which relies on Run returning only after the lambda has
    // finished on the graphics thread.
    graphics.Run(
        [&] { started = display->StartOnGraphicsThread(kHandle, display->userData, nullptr); });
    EXPECT_EQ(started, 0);  // the start record is optional

    // The lambdas capture by reference and use graphics and the three callback tables, so those
    // locals must stay alive until the last case has run.
    const std::vector<Case> cases = {
        {"pose queries",
         [&] {
             Pose pose{};
             const FrameUid unknown{0x1234, 0x5678};
             // Each of the first two calls has a null pointer: the frame id, then the output. The
             // third passes two good pointers, so there only the unknown id can be the cause of
             // the 0.
             EXPECT_EQ(PLUGIN_EXPORT_AS(TryGetPose, Veyra_TryGetPose)(nullptr, &pose), 0);
             EXPECT_EQ(PLUGIN_EXPORT_AS(TryGetPose, Veyra_TryGetPose)(&unknown, nullptr), 0);
             EXPECT_EQ(PLUGIN_EXPORT_AS(TryGetPose, Veyra_TryGetPose)(&unknown, &pose), 0);
             EXPECT_EQ(PLUGIN_EXPORT_AS(TryGetTaggedPose, Veyra_TryGetTaggedPose)(&unknown, nullptr,
                                                                                  &pose),
                       0);
         }},
        {"render parameters",
         [&] {
             float value = 0;
             // This setter's result isn't looked at; the call only has to return. The same goes
             // for the other calls in these cases that stand outside an EXPECT.
             PLUGIN_EXPORT(Veyra_RenderingSetParameter)(nullptr, 1.0f);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_RenderingTryGetParameter)(nullptr, &value), 0);
             // First a name that doesn't exist with a good output, then a name with no output to
             // write to. Splitting them shows that each is refused by itself.
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_RenderingTryGetParameter)("NoSuchParameter", &value), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_RenderingTryGetParameter)("FarClipDistance", nullptr),
                       0);
         }},
        {"reference counts and legacy handles",
         [&] {
             // A null object counts as having no references: retain, release and the count all
             // answer 0.
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_rco_retain)(nullptr), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_rco_release)(nullptr), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_rco_retain_count)(nullptr), 0);
             PLUGIN_EXPORT(Veyra_ReleasePerceptionStack)(nullptr);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyInitialize)(nullptr), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyShutdown)(nullptr), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGetTransform)(nullptr, 0), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGetSnapshot)(nullptr, nullptr), 0);
             // All bits set serves as the unknown graphics API code, and the answer is 0, not
             // supported.
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyIsGraphicsApiSupported)(0xFFFFFFFF), 0);
         }},
        {"legacy graphics without a context",
         [&] {
             // One zeroed buffer serves as the record for several calls that expect different
             // types. It keeps the record pointer non-null, so the null first argument is what
             // gets refused.
             uint8_t record[256] = {};
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGraphicsInitialize)(nullptr), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGraphicsShutdown)(nullptr), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGraphicsAcquireFrame)(nullptr, nullptr, record),
                       0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGraphicsEndEye)(nullptr, 7), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGraphicsReleaseFrame)(nullptr, record), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGraphicsGetCullingExtents)(nullptr, record), 0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGraphicsGetPerformanceMetrics)(nullptr, record),
                       0);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_LegacyGraphicsGetRenderInformation)(nullptr, record), 0);
         }},
        {"controller exports with unknown ids and null records",
         [&] {
             PLUGIN_EXPORT_AS(ControllerConfigurationOut,
                              Veyra_InputGetDefaultControllerConfiguration)
             (nullptr);
             PLUGIN_EXPORT_AS(ControllerConfigurationIn, Veyra_InputSetControllerConfiguration)
             (nullptr);
             // The controller id and the pattern are both out of the ordinary here, and the three
             // calls return nothing to check.
             PLUGIN_EXPORT(Veyra_StartControllerFeedbackPatternVibe)(0xFF, 0xFFFFFFFF, 0);
             PLUGIN_EXPORT(Veyra_StartControllerFeedbackPatternLED)(0xFF, 0xFFFFFFFF, 0, 0);
             PLUGIN_EXPORT(Veyra_StartControllerFeedbackPatternEffectLED)
             (0xFF, 0xFFFFFFFF, 0, 0, 0, 0);
         }},
        {"gesture exports with null records",
         [&] {
             PLUGIN_EXPORT(Veyra_GesturesGetDefaultConfiguration)(nullptr);
             EXPECT_EQ(PLUGIN_EXPORT(Veyra_GesturesUpdateConfiguration)(nullptr), 0);
             PLUGIN_EXPORT(Veyra_GesturesGetKeyPoseGestureEventsPtr)(nullptr, nullptr);
             PLUGIN_EXPORT(Veyra_GesturesGetTouchpadGestureEventsPtr)(nullptr, nullptr);
         }},
        {"meshing exports with null records and unknown blocks",
         [&] {
             // A marker value that no call should touch. The check for 123 at the end of the
             // acquires proves that a refused acquire leaves the caller's count alone instead of
             // setting it to 0.
             uint32_t count = 123;
             const MeshId unknown{0xDEAD, 0xBEEF};
             PLUGIN_EXPORT(Veyra_MeshingSetBounds)(nullptr, nullptr, nullptr);
             PLUGIN_EXPORT_AS(UpdateSettings, Veyra_MeshingUpdateSettings)(nullptr);
             // A batch size of zero must be survived in both rounds; what the setting becomes
             // isn't checked.
             PLUGIN_EXPORT(Veyra_MeshingSetBatchSize)(0);
             EXPECT_EQ(PLUGIN_EXPORT_AS(AcquireConfidence, Veyra_MeshingAcquireConfidence)(nullptr,
                                                                                           &count),
                       nullptr);
             EXPECT_EQ(PLUGIN_EXPORT_AS(AcquireConfidence, Veyra_MeshingAcquireConfidence)(&unknown,
                                                                                           nullptr),
                       nullptr);
             // With both pointers good, only the unknown mesh id is left as a reason for the null
             // result.
             EXPECT_EQ(PLUGIN_EXPORT_AS(AcquireConfidence, Veyra_MeshingAcquireConfidence)(&unknown,
                                                                                           &count),
                       nullptr);
             EXPECT_EQ(count, 123u);
             PLUGIN_EXPORT_AS(ReleaseConfidence, Veyra_MeshingReleaseConfidence)(nullptr);
         }},
        {"image exports with null objects and records",
         [&] {
             // Built anew in each round, so the count of 1 expected below holds both times. It
             // also means that image objects must still be constructible after the providers have
             // shut down.
             void* provider = e.construct();
             void* database = e.constructDatabase();
             const ReferenceImageRecord record = Record(1);
             // These three adds each null one of database, provider and record, and keep the rest
             // good, so each check is exercised alone.
             EXPECT_EQ(e.addImage(nullptr, provider, &record, m_Pixels.data(), 8, 8, "x"), 0);
             EXPECT_EQ(e.addImage(database, nullptr, &record, m_Pixels.data(), 8, 8, "x"), 0);
             EXPECT_EQ(e.addImage(database, provider, nullptr, m_Pixels.data(), 8, 8, "x"), 0);
             // Without a tracker, and then with one but without pixels or size.
             EXPECT_EQ(e.addImage(database, provider, &record, m_Pixels.data(), 8, 8, "x"), 0);
             // The adds that follow need a tracker; without one they would be refused for that
             // reason and would say nothing about pixels or size.
             ASSERT_EQ(e.createTracker(provider), 1);
             EXPECT_EQ(e.addImage(database, provider, &record, nullptr, 8, 8, "x"), 0);
             EXPECT_EQ(e.addImage(database, provider, &record, m_Pixels.data(), 0, 0, "x"), 0);
             // The one add that succeeds: a null name is allowed. That's why the database holds
             // exactly 1 image below, after six refused adds.
             EXPECT_EQ(e.addImage(database, provider, &record, m_Pixels.data(), 8, 8, nullptr), 1);
             EXPECT_EQ(e.count(nullptr), 0u);
             EXPECT_EQ(e.count(database), 1u);
             // Index 99 is far past the single image. The call returns a record by value, so the
             // answer for a bad index is one whose size is zero, not a null.
             const ReferenceImageRecord past = e.recordAt(database, 99);
             EXPECT_EQ(past.size[0], 0.0f);
             EXPECT_EQ(e.createTracker(nullptr), 0);
             EXPECT_EQ(e.trackerValid(nullptr), 0);
             // Each call leaves out one side. The second passes a null database with a live
             // provider.
             e.setDatabase(nullptr, database);
             e.setDatabase(provider, nullptr);
             EXPECT_EQ(PLUGIN_EXPORT_AS(SetStationary,
                                        Veyra_ImageTracking_TrySetReferenceImageStationary)(
                           provider, nullptr, 1),
                       0);
             // A null provider gives no change list at all, in contrast to the next call, where
             // just the outputs are null.
             EXPECT_EQ(
                 e.acquire(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                 nullptr);
             // The returned pointer isn't checked, only handed back to releaseChanges, and that
             // happens before the provider it came from is destroyed.
             ImageChanges* changes =
                 e.acquire(provider, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
             e.releaseChanges(changes);
             e.releaseChanges(nullptr);
             e.destroy(nullptr);
             // The case gives back the provider and its own database reference, so the next round
             // starts without them.
             e.destroy(provider);
             e.release(database);
         }},
        {"graphics-thread callbacks with null records",
         [&] {
             // Collects the sum of two answers: one call lacks the hints and the other lacks the
             // output. Both refusing with 1 makes 2, and a lambda that never ran would leave 0.
             int32_t prepared = 0;
             NextFrameDesc next{};
             const FrameHints hints{};
             graphics.Run([&] {
                 prepared = display->PrepareNextFrame(kHandle, display->userData, nullptr, &next) +
                            display->PrepareNextFrame(kHandle, display->userData, &hints, nullptr);
             });
             EXPECT_EQ(prepared, 2);
         }},
        {"input callbacks with unknown ids, types, codes and null buffers",
         [&] {
             uint8_t buffer[64] = {};
             // The expected value depends on what the plug-in registered: with user data an
             // unknown update type is ignored and gives 0, without it the callback fails with 1.
             // The origin mode query and ReleaseMesh below follow the same pattern.
             EXPECT_EQ(input->UpdateFrame(kHandle, input->userData, 0xFFFFFFFF),
                       input->userData != nullptr ? 0 : 1);
             // The device handles are the host's, passed through unread: only
             // an unknown id is refused before any host call.
             EXPECT_EQ(input->ReportDeviceState(kHandle, input->userData, 99, 0, nullptr), 1);
             // Small values from 0 to 5 plus one with all bits set. Each goes through three calls:
             // a null buffer of size 0, a real buffer said to be empty, and a real buffer said to
             // hold 3 bytes. No result is checked.
             for (uint32_t code : {0u, 1u, 2u, 3u, 4u, 5u, 0xFFFFFFFFu}) {
                 SCOPED_TRACE(code);
                 input->HandleDeviceCommand(kHandle, input->userData, code, 2, nullptr, 0);
                 input->HandleDeviceCommand(kHandle, input->userData, code, 99, buffer, 0);
                 input->HandleDeviceCommand(kHandle, input->userData, code, 0, buffer, 3);
             }
             // A missing output isn't an error here, while the unknown mode passed to
             // SetOriginMode below is refused with 1 whatever the user data is.
             EXPECT_EQ(input->QueryOriginModes(kHandle, input->userData, nullptr),
                       input->userData != nullptr ? 0 : 1);
             EXPECT_EQ(input->SetOriginMode(kHandle, input->userData, 0xFFFFFFFF), 1);
         }},
        {"mesh callbacks with null ids and outputs",
         [&] {
             const MeshId unknown{0xDEAD, 0xBEEF};
             // Acquiring fails with 1 for a null id and also for an unknown id without an output.
             EXPECT_EQ(meshing->AcquireMesh(kHandle, meshing->userData, nullptr, nullptr), 1);
             EXPECT_EQ(meshing->AcquireMesh(kHandle, meshing->userData, &unknown, nullptr), 1);
             // Unlike acquiring, releasing a null id counts as nothing to do and succeeds when
             // there is user data.
             EXPECT_EQ(meshing->ReleaseMesh(kHandle, meshing->userData, nullptr),
                       meshing->userData != nullptr ? 0 : 1);
         }},
    };

    // The shutdown sits at the end of the loop body, so the first round sees running providers and
    // the second sees stopped ones. After the second round Stop and Shutdown run again on
    // providers that are already down, which must be harmless too.
    for (const char* state : {"providers running", "providers shut down"}) {
        for (const Case& c : cases) {
            // Names the case and the state in a failure message, since both rounds fail on the
            // same source line.
            SCOPED_TRACE(std::string(c.name) + ", " + state);
            c.run();
        }
        for (const LifecycleProvider* lifecycle : lifecycles) {
            lifecycle->Stop(kHandle, lifecycle->userData);
            lifecycle->Shutdown(kHandle, lifecycle->userData);
        }
    }
}

}  // namespace
