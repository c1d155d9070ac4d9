// The simulator hands out just-destroyed handle values again
// (simdevice/handle_control.h): a tracker destroyed and re-created comes back
// with its old value, mesh requests reuse the ids of those just freed, and a
// new image tracker and its targets take the values of one destroyed before.
// The plug-in must take each new object for a new one: it works, and nothing
// of the old one's is applied to it or destroys it.
#include <map>
#include <string>
#include <utility>

#include "gestures/gesture_exports.h"
#include "imagetracking_fixture.h"
#include "input/input_exports.h"
#include "meshing_fixture.h"
#include "perception_input_driver.h"
#include "simdevice/handle_control.h"
#include "simdevice/input_control.h"
#include "veyrahost/host_input.h"

namespace {

constexpr uint32_t kTracked = 2;  // a tracked image's tracking state

// No error line since `from`.
std::string ErrorsSince(const veyrahost::HostSimulator& host, size_t from) {
    std::string errors;
    const std::vector<veyrahost::TraceLine> lines = host.TraceLines();
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].level == 0) errors += lines[i].text;
    }
    return errors;
}

class HandleReuseTest : public PluginTest {};

// Each switch creates its tracker when turned on and destroys it when
// turned off; the input provider reads the tracker every frame.
TEST_F(HandleReuseTest, TrackerRecreatedWithItsOldValueServesTheNewHolder) {
    struct Tracker {
        const char* exportName;
        uint32_t (*live)();
    };
    for (const Tracker& tracker :
         {Tracker{"Veyra_InputSetControllerTrackerActive", sim_controller_tracker_count},
          Tracker{"Veyra_InputSetEyeTrackerActive", sim_eye_tracker_count},
          Tracker{"Veyra_GesturesSetHandGesturesEnabled", sim_hand_tracker_count}}) {
        SCOPED_TRACE(tracker.exportName);
        sim_reset();
        veyrahost::HostSimulator& host = Load();
        auto set = Export<void (*)(uint8_t)>(tracker.exportName);
        {
            veyrahost::InputClient client(host);
            ASSERT_EQ(client.Initialize(), 0);
            ASSERT_EQ(client.Start(), 0);
            sim_controller_connect(0);
            sim_input_wait_idle();
            sim_set_handle_reuse(1);
            set(1);
            client.Frame();
            set(0);
            EXPECT_EQ(tracker.live(), 0u);
            const uint64_t reusedBefore = sim_reused_handle_count();
            const size_t linesBefore = host.TraceLines().size();
            set(1);
            EXPECT_EQ(sim_reused_handle_count(), reusedBefore + 1);  // the old value
            for (int frame = 0; frame < 3; ++frame) {
                sim_advance_time(16'666'667);
                EXPECT_EQ(client.Frame(), 0);
            }
            EXPECT_EQ(tracker.live(), 1u);
            EXPECT_EQ(ErrorsSince(host, linesBefore), "");
            set(0);
            EXPECT_EQ(tracker.live(), 0u);
        }
        sim_input_wait_idle();
        sim_set_handle_reuse(0);
    }
}

class MeshRequestReuseTest : public MeshingTest {};

// Every pass frees the requests it has answered and makes new ones, which
// take the freed ids; a client re-created after Shutdown takes the old
// client's value and serves the new provider.
TEST_F(MeshRequestReuseTest, RequestIdsAndTheClientValueReusedMeshTheRoom) {
    sim_set_handle_reuse(1);
    StartMeshing();
    ASSERT_TRUE(PassUntilComplete());
    EXPECT_GT(sim_reused_handle_count(), 2u);
    EXPECT_LE(sim_meshing_live_requests(), 2u);
    const size_t meshes = m_Meshes.size();
    EXPECT_GT(meshes, 0u);

    m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    EXPECT_EQ(sim_meshing_live_clients(), 0u);
    EXPECT_EQ(sim_meshing_live_requests(), 0u);
    const uint64_t reused = sim_reused_handle_count();
    ASSERT_EQ(m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData), 0);
    const float centre[3] = {0, 1.25f, 0}, rotation[4] = {0, 0, 0, 1}, extents[3] = {6, 3, 6};
    PLUGIN_EXPORT(Veyra_MeshingSetBounds)(centre, rotation, extents);
    ASSERT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData), 0);
    EXPECT_EQ(sim_reused_handle_count(), reused + 1);
    // The new client's mesh-info requests are made and answered: the
    // simulated room, meshed already, reports its blocks unchanged.
    const uint64_t infoRequests = sim_call_count("MLMeshingRequestMeshInfo");
    for (int pass = 0; pass < 10; ++pass) ASSERT_EQ(Pass(), 0);
    EXPECT_GE(sim_call_count("MLMeshingRequestMeshInfo"), infoRequests + 4);
    EXPECT_EQ(sim_meshing_live_clients(), 1u);
    EXPECT_LE(sim_meshing_live_requests(), 2u);
    sim_set_handle_reuse(0);
}

class ImageHandleReuseTest : public ImageTrackingBinaryTest {
protected:
    // A provider with its tracker and a database of `count` images, added
    // through it.
    void* TrackImages(void** database, uint64_t count) {
        void* provider = e.construct();
        EXPECT_EQ(e.createTracker(provider), 1);
        *database = e.constructDatabase();
        for (uint64_t n = 0; n < count; ++n) {
            const ReferenceImageRecord record = Record(n);
            const std::string name = "image" + std::to_string(n);
            EXPECT_EQ(e.addImage(*database, provider, &record, m_Pixels.data(), 8, 8, name.c_str()),
                      1);
        }
        e.setDatabase(provider, *database);
        return provider;
    }
};

// The second provider's tracker and targets come with the first one's
// values; it reports its own images, as tracked, and the first one's
// destruction touched none of them.
TEST_F(ImageHandleReuseTest, NewTrackerAndTargetsWithDestroyedValuesReportTheirOwnImages) {
    LoadExports();
    const InputDriver input(*m_Host);
    ASSERT_TRUE(input.Started());
    sim_set_handle_reuse(1);
    void* firstDatabase = nullptr;
    void* first = TrackImages(&firstDatabase, 2);
    for (int frame = 0; frame < 2; ++frame) {
        input.Update();
        e.releaseChanges(Acquire(first).changes);
    }
    e.destroy(first);
    e.release(firstDatabase);
    EXPECT_EQ(sim_image_tracker_count(), 0u);
    EXPECT_EQ(sim_image_target_count(), 0u);

    const uint64_t reused = sim_reused_handle_count();
    void* database = nullptr;
    void* provider = TrackImages(&database, 3);
    EXPECT_EQ(sim_reused_handle_count(), reused + 3);  // the tracker and both targets
    uint32_t added = 0;
    std::map<std::pair<uint64_t, uint64_t>, uint32_t> states;  // by trackable id
    for (int frame = 0; frame < 3; ++frame) {
        input.Update();
        Lists lists = Acquire(provider);
        added += lists.addedCount;
        auto note = [&](const TrackedImage* images, uint32_t count) {
            for (uint32_t i = 0; i < count; ++i) {
                states[{images[i].trackableId.first, images[i].trackableId.second}] =
                    images[i].trackingState;
            }
        };
        note(lists.added, lists.addedCount);
        note(lists.updated, lists.updatedCount);
        EXPECT_EQ(lists.removedCount, 0u);
        e.releaseChanges(lists.changes);
    }
    EXPECT_EQ(added, 3u);
    ASSERT_EQ(states.size(), 3u);
    for (const auto& [id, state] : states) EXPECT_EQ(state, kTracked);
    EXPECT_EQ(sim_image_target_count(), 3u);
    e.destroy(provider);
    e.release(database);
    EXPECT_EQ(sim_image_target_count(), 0u);
    sim_set_handle_reuse(0);
}

}  // namespace
