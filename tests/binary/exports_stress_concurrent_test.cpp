// Stress, bounded by count: ten threads make 10,000 calls each of the
// exports that may run beside the frame loop (pose queries, render
// parameters, mesh confidence and the host's AcquireMesh, image additions,
// reference counts, perception holders, legacy handles, the controller
// exports and the simulator's controller events), while this thread runs the
// frame loop: a display frame on the graphics thread, an input update, a
// mesh pass, the image changes and the gesture events, with the input
// provider stopped and started again every few frames. Nothing may fail that
// cannot, and nothing may be left afterwards.
#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "display/display_exports.h"
#include "export_signatures.h"
#include "gestures/gesture_exports.h"
#include "host_records.h"
#include "imagetracking_fixture.h"
#include "input/input_exports.h"
#include "meshing/meshing_exports.h"
#include "simdevice/graphics_control.h"
#include "simdevice/input_control.h"
#include "simdevice/meshing_control.h"
#include "simdevice/perception_control.h"
#include "simdevice/vendor/conventions.h"
#include "veyrahost/boundary/display_records.h"
#include "veyrahost/boundary/meshing_records.h"
#include "veyrahost/boundary/pose.h"
#include "veyrahost/graphics_thread.h"
#include "veyrahost/host_input.h"
#include "veyrahost/host_meshing.h"

namespace {

using export_signatures::AcquireConfidence;
using export_signatures::ReleaseConfidence;
using export_signatures::TryGetPose;
using export_signatures::TryGetTaggedPose;
using simdevice::vendor::FrameUid;
using veyrahost::FrameHints;
using veyrahost::GraphicsThreadProvider;
using veyrahost::GraphicsThreadStartRecord;
using veyrahost::LifecycleProvider;
using veyrahost::MeshId;
using veyrahost::MeshInfo;
using veyrahost::NextFrameDesc;
using veyrahost::Pose;

// Fewer threads than the fifteen entries of the call table, so at equal call numbers no two
// threads are in the same entry.
constexpr int kThreads = 10;
constexpr int kCallsPerThread = 10'000;
constexpr int kRestartEvery = 8;  // frames between input Stop/Start cycles
constexpr uint64_t kDisplayHandle = 0xD15;
constexpr uint64_t kMeshHandle = 0x3E;
// Size of the small set of texture records that all threads pick from, so the same textures are
// added over and over.
constexpr int kTextures = 8;

class ExportsStress : public ImageTrackingBinaryTest {};

// Sets up the three providers, an image tracker and the gesture session, then lets the threads
// walk a shared table of calls while this thread runs frames. Failures are only counted while
// threads are alive and are checked after the join. The teardown then releases everything in turn,
// and the simulator's live counts must all be zero.
TEST_F(ExportsStress, ConcurrentExportsBesideTheFrameLoop) {
    LoadExports();
    const auto tryGetPose = PLUGIN_EXPORT_AS(TryGetPose, Veyra_TryGetPose);
    const auto tryGetTaggedPose = PLUGIN_EXPORT_AS(TryGetTaggedPose, Veyra_TryGetTaggedPose);
    const auto setParameter = PLUGIN_EXPORT(Veyra_RenderingSetParameter);
    const auto getParameter = PLUGIN_EXPORT(Veyra_RenderingTryGetParameter);
    const auto setTimingHint = PLUGIN_EXPORT(Veyra_RenderingSetFrameTimingHint);
    const auto getTimingHint = PLUGIN_EXPORT(Veyra_RenderingGetFrameTimingHint);
    const auto getDepthPrecision = PLUGIN_EXPORT(Veyra_RenderingGetDepthPrecision);
    const auto acquireConfidence =
        PLUGIN_EXPORT_AS(AcquireConfidence, Veyra_MeshingAcquireConfidence);
    const auto releaseConfidence =
        PLUGIN_EXPORT_AS(ReleaseConfidence, Veyra_MeshingReleaseConfidence);
    const auto setBounds = PLUGIN_EXPORT(Veyra_MeshingSetBounds);
    const auto setBatchSize = PLUGIN_EXPORT(Veyra_MeshingSetBatchSize);
    const auto retain = PLUGIN_EXPORT(Veyra_rco_retain);
    const auto retainCount = PLUGIN_EXPORT(Veyra_rco_retain_count);
    const auto retainPerception = PLUGIN_EXPORT(Veyra_RetainPerceptionStack);
    const auto releasePerception = PLUGIN_EXPORT(Veyra_ReleasePerceptionStack);
    const auto legacyInitialize = PLUGIN_EXPORT(Veyra_LegacyInitialize);
    const auto legacyTransform = PLUGIN_EXPORT(Veyra_LegacyGetTransform);
    const auto legacyShutdown = PLUGIN_EXPORT(Veyra_LegacyShutdown);
    const auto trackerActive = PLUGIN_EXPORT(Veyra_InputGetControllerTrackerActive);
    const auto vibe = PLUGIN_EXPORT(Veyra_StartControllerFeedbackPatternVibe);
    const auto setEyeTracker = PLUGIN_EXPORT(Veyra_InputSetEyeTrackerActive);
    const auto apiLevel = PLUGIN_EXPORT(Veyra_PlatformGetAPILevel);
    const auto remote = PLUGIN_EXPORT(Veyra_RemoteInitialize);
    const auto controllerGestures = PLUGIN_EXPORT(Veyra_GesturesSetControllerGesturesEnabled);
    const auto gesturesStart = PLUGIN_EXPORT(Veyra_GesturesStart);
    const auto gesturesUpdate = PLUGIN_EXPORT(Veyra_GesturesUpdate);
    const auto gesturesStop = PLUGIN_EXPORT(Veyra_GesturesStop);
    const auto touchpadEvents = PLUGIN_EXPORT(Veyra_GesturesGetTouchpadGestureEventsPtr);
    const auto keyPoseEvents = PLUGIN_EXPORT(Veyra_GesturesGetKeyPoseGestureEventsPtr);

    // The three providers, started; the graphics client on its thread.
    veyrahost::GraphicsThread graphics;
    const LifecycleProvider* display = FindLifecycle(*m_Host, "MagicLeap-Display");
    const LifecycleProvider* meshing = FindLifecycle(*m_Host, "MagicLeap-Mesh");
    ASSERT_NE(display, nullptr);
    ASSERT_NE(meshing, nullptr);
    ASSERT_EQ(display->Initialize(kDisplayHandle, display->userData), 0);
    // The display provider registers its graphics-thread record during Initialize, so the lookup
    // has to come after that call.
    const GraphicsThreadProvider* frames =
        LastRegistered<GraphicsThreadProvider>(*m_Host, veyrahost::HostInterface::Display);
    ASSERT_NE(frames, nullptr);
    // Starts as a failure value, so a start that never ran on the graphics thread cannot pass for
    // a success.
    int32_t started = 1;
    graphics.Run([&] {
        GraphicsThreadStartRecord record{};
        started = frames->StartOnGraphicsThread(kDisplayHandle, frames->userData, &record);
    });
    ASSERT_EQ(started, 0);
    veyrahost::InputClient input(*m_Host);
    ASSERT_EQ(input.Initialize(), 0);
    ASSERT_EQ(input.Start(), 0);
    ASSERT_EQ(meshing->Initialize(kMeshHandle, meshing->userData), 0);
    const veyrahost::MeshingClient meshes(*m_Host);
    const float centre[3] = {0, 1.25f, 0}, rotation[4] = {0, 0, 0, 1}, extents[3] = {6, 3, 6};
    setBounds(centre, rotation, extents);
    ASSERT_EQ(meshing->Start(kMeshHandle, meshing->userData), 0);
    std::vector<MeshId> ids;
    // Runs several mesh passes and keeps only the ids of the last one. The threads index this list
    // without a lock, so it must not change once they run, and it must not be empty because they
    // take the call number modulo its size.
    for (int pass = 0; pass < 6; ++pass) {
        veyrahost::MeshInfoOutput infos;
        ASSERT_EQ(meshes.GetMeshInfos(&infos), 0);
        ids.clear();
        for (const MeshInfo& info : infos.infos) ids.push_back(info.id);
    }
    ASSERT_FALSE(ids.empty());
    void* provider = e.construct();
    void* database = e.constructDatabase();
    ASSERT_EQ(e.createTracker(provider), 1);
    // The provider holds its own reference to the database from here on. Together with the one
    // from constructDatabase that makes the count of 2 expected after the join.
    e.setDatabase(provider, database);
    gesturesStart();
    controllerGestures(1);
    sim_controller_connect(0);
    FrameUid head{};
    sim_head_frame(&head.first, &head.second);

    // The calls, taken in turn by each thread from its own starting point.
    std::atomic<int> failures{0};
    // Called from all ten threads, hence the atomic counter. It is read once, after the join.
    auto fail = [&](bool failed) { failures += failed ? 1 : 0; };
    // Each entry gets the thread's number, its call number and its own scratch database. Entries
    // run in several threads at once, so what they capture is either only read, such as ids and
    // head, or is meant to be shared, such as the failure counter and the provider's database.
    const std::array<std::function<void(int thread, int call, void* scratch)>, 15> calls = {
        [&](int, int, void*) {
            Pose pose;
            tryGetPose(&head, &pose);
        },
        [&](int, int, void*) {
            // The result is ignored here and in the entry above: the queries only have to be
            // callable while the input provider stops and starts.
            Pose pose;
            tryGetTaggedPose(&head, "stress", &pose);
        },
        [&](int thread, int call, void*) {
            // All threads share eight names, so the value read back may be one that another thread
            // has just written. Every written value is a call number from 0 to 9999, so only a
            // missing or negative value counts as a failure; the initial -1 exposes a read that
            // wrote nothing.
            const std::string name = "StressParameter" + std::to_string((thread + call) % 8);
            setParameter(name.c_str(), static_cast<float>(call));
            float value = -1;
            fail(getParameter(name.c_str(), &value) != 1 || value < 0);
        },
        [&](int, int, void*) {
            float far = 0;
            // No call in this test sets this parameter, so it must be readable from the start.
            fail(getParameter("FarClipDistance", &far) != 1);
        },
        [&](int, int call, void*) {
            setTimingHint(call % 2);
            // Another thread may have set the hint in between, so either of the two values in use
            // is accepted.
            const int32_t hint = getTimingHint();
            fail(hint != 0 && hint != 1);
            fail(getDepthPrecision() != 0);
        },
        [&](int, int call, void*) {
            const MeshId& id = ids[call % ids.size()];
            uint32_t count = 0;
            // The returned pointer is not checked or read, but each acquire is paired with a
            // release in the same call.
            acquireConfidence(&id, &count);
            releaseConfidence(&id);
        },
        [&](int, int call, void*) {
            veyrahost::MeshOutput mesh;
            // The status is ignored here, unlike in the frame loop, which requires success for the
            // meshes just reported as changed.
            meshes.AcquireMesh(ids[call % ids.size()], &mesh);
        },
        [&](int, int, void*) {
            setBounds(centre, rotation, extents);
            setBatchSize(8);
        },
        [&](int thread, int call, void* scratch) {
            // Into the thread's own database, over a few textures registered
            // once; a few into the provider's, which the frame loop activates.
            const ReferenceImageRecord record = Record((thread + call) % kTextures);
            // Even-numbered threads add to the shared database during their first 200 calls.
            // Thread 2, for example, first gets here at call 6 and adds texture (2 + 6) % 8 = 0 to
            // it; from call 201 on its additions go to its scratch database.
            void* into = call < 200 && thread % 2 == 0 ? database : scratch;
            fail(e.addImage(into, provider, &record, m_Pixels.data(), 8, 8, "stress") != 1);
        },
        [&](int, int, void*) {
            retain(database);
            // Other threads retain and release the same database meanwhile, so the exact count is
            // unknown and only a lower bound can be tested.
            fail(retainCount(database) < 2);
            e.release(database);
        },
        [&](int, int, void*) { releasePerception(retainPerception()); },
        [&](int thread, int call, void*) {
            // Threads share controllers 0 and 1. A thread gets here when (thread + call) % 15 is
            // 11, so disconnects and connects fall to different threads: thread 6 disconnects
            // controller 0 at call 50 and thread 0 connects it at call 101, while thread 1
            // disconnects controller 1 at call 100 and thread 5 connects it at call 51. Button
            // events therefore also reach controllers that are not connected.
            const auto id = static_cast<uint8_t>(thread % 2);
            sim_controller_button(id, 4, static_cast<uint8_t>(call % 2));
            if (call % 50 == 0) sim_controller_disconnect(id);
            if (call % 50 == 1) sim_controller_connect(id);
        },
        [&](int, int, void*) {
            trackerActive();
            vibe(0, 1, 1);
        },
        [&](int, int call, void*) {
            fail(apiLevel() != 7);
            remote();
            // Leaves the eye tracker on or off depending on which thread called last, which is why
            // the teardown switches it off explicitly.
            setEyeTracker(static_cast<uint8_t>(call % 2));
        },
        [&](int, int, void*) {
            void* handle = nullptr;
            // The handle is local to the call, so initialize, transform and shutdown stay paired
            // however the threads interleave.
            fail(legacyInitialize(&handle) != 1);
            legacyTransform(handle, 0);
            legacyShutdown(handle);
        },
    };

    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            void* scratch = e.constructDatabase();
            for (int call = 0; call < kCallsPerThread; ++call) {
                // Thread 3 starts with entry 3, goes on to 14 and wraps to 0. In 10,000 calls a
                // thread runs each of the fifteen entries 666 or 667 times.
                calls[(t + call) % calls.size()](t, call, scratch);
            }
            e.release(scratch);
            // Counted only after the scratch database is released, as the thread's last act, so
            // the frame loop runs beside all of its calls.
            finished.fetch_add(1);
        });
    }

    // The frame loop, for as long as the threads call; no ASSERT until they
    // are joined.
    int frameFailures = 0, frameCount = 0;
    // A failed ASSERT returns from the test body, and destroying a std::thread that is still
    // joinable ends the process. Failures in the loop are therefore added up in frameFailures.
    while (finished.load() < kThreads) {
        sim_advance_time(16'666'667);
        // Non-zero to begin with, so a frame whose calls did not run counts as failed.
        int32_t prepared = 1, submitted = 1;
        NextFrameDesc next{};
        graphics.Run([&] {
            const FrameHints hints{};
            prepared = frames->PrepareNextFrame(kDisplayHandle, frames->userData, &hints, &next);
            submitted = frames->SubmitFrame(kDisplayHandle, frames->userData);
        });
        // The client stays started for the whole loop, so each prepared frame must have exactly
        // one pass.
        frameFailures += prepared != 0 || submitted != 0 || next.renderPassCount != 1;
        frameFailures += input.Frame() != 0;
        // Frames 8, 16, 24 and so on stop and restart the input provider while threads may be
        // inside pose or controller exports.
        if (++frameCount % kRestartEvery == 0) {
            input.Stop();
            frameFailures += input.Start() != 0;
        }
        veyrahost::MeshInfoOutput infos;
        frameFailures += meshes.GetMeshInfos(&infos) != 0;
        for (const MeshInfo& info : infos.infos) {
            veyrahost::MeshOutput mesh;
            // A mesh reported as changed in this pass must be acquirable, even if a thread asks
            // for the same id at that moment.
            if (info.changed != 0) frameFailures += meshes.AcquireMesh(info.id, &mesh) != 0;
        }
        // The changes are not inspected, but they still have to be handed back each frame.
        e.releaseChanges(Acquire(provider).changes);
        gesturesUpdate();
        uint32_t count = 0, stride = 0;
        touchpadEvents(&count, &stride);
        keyPoseEvents(&count, &stride);
    }
    for (std::thread& thread : threads) thread.join();
    sim_input_wait_idle();

    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(frameFailures, 0);
    EXPECT_GT(frameCount, 0);
    // Holds only if each retain in the threads was matched by its release.
    EXPECT_EQ(retainCount(database), 2);  // ours and the provider's

    // Everything let go of: nothing is left on the device.
    gesturesStop();
    setEyeTracker(0);
    // The provider goes first and gives up its reference, so the release on the next line drops
    // the last one.
    e.destroy(provider);
    e.release(database);
    input.Stop();
    input.Shutdown();
    meshing->Shutdown(kMeshHandle, meshing->userData);
    // The client is stopped on the graphics thread, where it was started, and before the provider
    // shuts down.
    graphics.Run([&] { frames->StopOnGraphicsThread(kDisplayHandle, frames->userData); });
    display->Shutdown(kDisplayHandle, display->userData);
    // Lets outstanding controller deliveries finish before the live counts are read.
    sim_input_wait_idle();
    SimGraphicsStats stats{};
    sim_graphics_stats(&stats);
    EXPECT_EQ(stats.liveClients, 0u);
    EXPECT_EQ(sim_meshing_live_clients(), 0u);
    EXPECT_EQ(sim_meshing_live_requests(), 0u);
    EXPECT_EQ(sim_image_tracker_count(), 0u);
    EXPECT_EQ(sim_controller_tracker_count(), 0u);
    EXPECT_EQ(sim_input_service_count(), 0u);
    EXPECT_EQ(sim_eye_tracker_count(), 0u);
    EXPECT_EQ(sim_head_tracker_count(), 0u);
    EXPECT_EQ(sim_perception_running(), 0u);
    EXPECT_EQ(sim_snapshot_live_count(), 0u);
}

}  // namespace
