/*
 * Drives four plug-in paths, each through a class whose constructor sets the path up and runs
 * warm-up frames, whose Frame does one unit of work through the plug-in, and whose Floor does a
 * bare minimum to compare it with. The display and image floors call the vendor tables directly;
 * the input and mesh floors only write memory. The display, input and image classes reset the
 * shared simulator when built and when destroyed, so their lifetimes must not overlap.
 */
#include "hot_paths.h"

#include <cstring>
#include <string>

#include "core/host.h"
#include "display/display_lifecycle.h"
#include "display/display_provider.h"
#include "display/eye_blitter.h"
#include "imagetracking/image_tracking_exports.h"
#include "imagetracking/image_tracking_provider.h"
#include "input/controller_data_source.h"
#include "input/hand_tracking_data_source.h"
#include "input/input_exports.h"
#include "input/input_lifecycle.h"
#include "input/input_provider.h"
#include "meshing/meshing_provider.h"
#include "perception/perception_exports.h"
#include "perception/perception_stack.h"
#include "platform/api_tables.h"
#include "simdevice/control.h"
#include "simdevice/image_tracking_control.h"
#include "simdevice/input_control.h"
#include "support/input_test_host.h"

using namespace veyra::display;
using namespace veyra::imagetracking;
using namespace veyra::input;
using namespace veyra::meshing;
using namespace veyra::perception;
using namespace veyra::platform;
using namespace veyra;

const char* const kFrameParameterNames[] = {
    "SurfaceScale",  "FarClipDistance",       "NearClipDistance",   "MinNearClipDistance",
    "FocusDistance", "StabilizationDistance", "UseProtectedSurface"};
// Loops over the names run to this number, so it has to change together with the array; a larger
// value would read past its end.
const int kFrameParameterNameCount = 7;

namespace {

constexpr uint64_t kDisplayHandle = 0xD15;
constexpr uint64_t kInputHandle = 0x1A9;
// One frame at 60 Hz: 1,000,000,000 / 60, rounded to the nearest nanosecond.
constexpr uint64_t kFrameNanoseconds = 16'666'667;

}  // namespace

DisplayFrames::DisplayFrames(bool singlePass) : m_SinglePass(singlePass) {
    sim_reset();
    // Initialize has to come before Registered is read, because the record reaches the host
    // through the display's registration.
    display::Initialize(kDisplayHandle, m_Host.Display());
    m_Record = m_Host.Registered();
    GraphicsThreadStartRecord start{};
    m_Record->StartOnGraphicsThread(kDisplayHandle, m_Record->userData, &start);
    // The cast relies on the display having put its DisplayProvider in userData.
    auto* provider = static_cast<DisplayProvider*>(m_Record->userData);
    // Replaces the client's blitter with one whose GL functions and context come from bench_host,
    // so the frames need no real GL context.
    provider->Client().m_Blitter = std::make_unique<EyeBlitter>(
        bench_host::Context(), bench_host::LoadGL, bench_host::CurrentContext);
    m_Api = provider->Client().m_Api;
    m_Client = provider->Client().m_Handle;
    m_Hints.singlePass = singlePass ? 1 : 0;
    m_Hints.changes = kSinglePassChanged | kRectangleChanged;
    m_Hints.rectangle[2] = 1.0f;
    m_Hints.nearClip = 0.3f;
    m_Hints.farClip = 50.0f;
    Frame();  // the mode is taken; later frames report no change
    m_Hints.changes = 0;
    for (int warm = 0; warm < 3; ++warm) Frame();
    // Taken after the warm-up, so that lines logged during set-up belong to the baseline.
    m_LinesBefore = m_Host.TraceLines();
    // The near and far distances repeat those of the hints, 0.3 and 50, so the floor begins its
    // frames with the same clip range.
    m_FloorParameters = FrameParameters{2, 0.3f, 50.0f, 10.0f, 10.0f, 1.0f, 0, 0, {0, 0}, 0};
}

// The graphics thread's side stops before the display shuts down. m_Host is a member and so
// outlives this body, which still needs its interface.
DisplayFrames::~DisplayFrames() {
    m_Record->StopOnGraphicsThread(kDisplayHandle, m_Record->userData);
    display::Shutdown(kDisplayHandle, m_Host.Display());
    sim_reset();
}

int32_t DisplayFrames::Frame() {
    // Kept in a statement of its own: C++ does not fix the order in which the operands of + are
    // evaluated, and the prepare has to run before the submit.
    const int32_t prepared =
        m_Record->PrepareNextFrame(kDisplayHandle, m_Record->userData, &m_Hints, &m_Next);
    return prepared + m_Record->SubmitFrame(kDisplayHandle, m_Record->userData);
}

// Replays the vendor calls of one frame plus a copy of the pass records. The records come from
// m_Next, so a Frame must have run first; the constructor sees to that.
void DisplayFrames::Floor() {
    FrameInfo info{};
    info.version = 2;
    info.frame = kInvalidPlatformHandle;
    m_Api->MLGraphicsSetFrameTimingHint(m_Client, 2);
    m_Api->MLGraphicsBeginFrameEx(m_Client, &m_FloorParameters, &info);
    // Single-pass fills one render pass, two-pass fills two; one culling pass is copied in either
    // mode.
    const uint32_t passes = m_SinglePass ? 1 : 2;
    std::memcpy(m_FloorNext.renderPasses, m_Next.renderPasses, passes * sizeof(RenderPass));
    std::memcpy(m_FloorNext.cullingPasses, m_Next.cullingPasses, sizeof(CullingPass));
    m_FloorNext.renderPassCount = passes;
    HostGraphics* graphics = GetHostGraphics();
    // Bounded by two as well as by the camera count the vendor reports.
    for (uint32_t eye = 0; eye < info.cameraCount && eye < 2; ++eye) {
        // The result is dropped; the call is here for its cost, once per eye.
        graphics->GetRenderer();
        m_Api->MLGraphicsSignalSyncObjectGL(m_Client, info.cameras[eye].syncObject);
    }
    m_Api->MLGraphicsEndFrame(m_Client, info.frame);
}

// The order matters: the provider is read from the callbacks, which exist once Initialize has
// registered them. The first update comes before devices 0 to 2 are described, and the hands, 3
// and 4, are described after the update that connects them.
InputUpdates::InputUpdates() : m_Host(std::make_unique<InputTestHost>()) {
    sim_reset();
    m_Hands = AcquireHandTrackingDataSource();
    input::Initialize(kInputHandle, m_Host->Interface());
    auto* provider = static_cast<InputProvider*>(m_Host->Callbacks()->userData);
    sim_controller_connect(0);
    sim_controller_connect(1);
    input::Start(kInputHandle, m_Host->Interface());
    m_Host->UpdateFrame();
    for (uint32_t id : {0u, 1u, 2u}) m_Host->Describe(id);
    SetTrackerActive(provider->m_ControllerSource, 1);
    Veyra_InputSetEyeTrackerActive(1);
    sim_controller_set_scripted(0, 1);
    m_Host->UpdateFrame();  // connects the hands
    for (uint32_t id : {3u, 4u}) m_Host->Describe(id);
    sim_hand_set_key_pose(0, 1);
    sim_hand_set_key_pose(1, 2);
    for (int warm = 0; warm < 3; ++warm) Frame();
    // Values per update, from the host's per-feature counts.
    auto sets = [&] {
        // The sets counts are running totals, so one reading says little. The difference across a
        // single frame is the figure: 100 before and 160 after gives 60 values per update.
        uint32_t total = 0;
        for (uint32_t id = 0; id < 5; ++id) {
            for (const TestFeature& feature : m_Host->Definition(id).features) {
                total += m_Host->Value(id, feature.name).sets;
            }
        }
        return total;
    };
    const uint32_t before = sets();
    Frame();
    m_ValuesPerUpdate = sets() - before;
}

InputUpdates::~InputUpdates() {
    Veyra_InputSetEyeTrackerActive(0);
    input::Shutdown(kInputHandle, m_Host->Interface());
    // Released by hand, since a member's own destructor would run only after the simulator had
    // been reset below.
    m_Hands.reset();
    // Waits before the reset, so that the simulator's state is not cleared under input work still
    // in progress.
    sim_input_wait_idle();
    sim_reset();
}

// The clock moves on first, so each update sees a new time. Eight reports follow: report 0 for all
// five devices and report 1 for devices 0 to 2. The statuses are added up, which also gives the
// caller a result to consume.
int32_t InputUpdates::Frame() {
    sim_advance_time(kFrameNanoseconds);
    int32_t status = m_Host->UpdateFrame();
    for (uint32_t id = 0; id < 5; ++id) status += m_Host->Report(id, 0);
    for (uint32_t id = 0; id < 3; ++id) status += m_Host->Report(id, 1);
    return status;
}

// What the host does with each value it is handed: one slot written. The
// vendor queries are not replayed here, so this floor is the lower one.
void InputUpdates::Floor() {
    // Static, so the slots outlive the call and are not set up again each time.
    static TestValue slots[kTestMaxFeatures];
    static uint32_t stamp = 0;
    const float value[16] = {};
    for (uint32_t i = 0; i < m_ValuesPerUpdate; ++i) {
        // Wraps round when an update carries more values than there are slots.
        TestValue& slot = slots[i % kTestMaxFeatures];
        ++slot.sets;
        // Each slot takes the full 16 floats, 64 bytes, whatever the size of the feature it stands
        // for.
        slot.size = sizeof value;
        slot.stamp = ++stamp;
        std::memcpy(slot.bytes, value, sizeof value);
    }
}

// The floor's output gets its full size here, so Floor does not allocate.
ImageFrames::ImageFrames(uint32_t count) : m_Count(count), m_FloorOut(count) {
    sim_reset();
    m_Stack = AcquirePerceptionStack();
    m_TrackerApi = AcquireImageTrackerApi();
    m_Provider = Veyra_ImageTracking_Construct();
    m_Database = Veyra_ImageDatabase_Construct();
    Veyra_ImageTracking_TryCreateNativeTracker(m_Provider);
    // A 4 x 4 image at 4 bytes a pixel, 64 bytes in all. Every image shares these pixels; the
    // names and GUIDs tell them apart.
    const std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
    for (uint32_t n = 0; n < count; ++n) {
        ReferenceImageRecord record{};
        // Each n gives its own pair: n = 2 gives 0x5002 and 0x5102. A source GUID could equal a
        // texture GUID only from n = 0x2000 (8192) on.
        const Guid128 source{0x5000 + n, 0x5100 + n};
        const Guid128 texture{0x7000 + n, 0x7100 + n};
        std::memcpy(record.sourceImageGuid, &source, 16);
        std::memcpy(record.textureGuid, &texture, 16);
        record.size[0] = 0.2f;
        record.size[1] = 0.3f;
        const std::string name = "image" + std::to_string(n);
        Veyra_ImageDatabase_AddImage(m_Database, m_Provider, &record, pixels.data(), 4, 4,
                                     name.c_str());
        // Looked up by the name just added, and stored in the order of n, so that Floor can walk
        // targets and outputs by one index.
        m_Targets.push_back(sim_image_target_find(name.c_str()));
    }
    Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    sim_advance_time(kFrameNanoseconds);
    TryAcquireSnapshot(m_Stack, 1);
    m_PerceptionApi = AcquirePerceptionApi();
    m_SnapshotApi = AcquireSnapshotApi();
    // This snapshot is held for the object's whole life: Floor reads its transforms from it, and
    // the destructor gives it back before letting go of the stack.
    m_PerceptionApi->MLPerceptionGetSnapshot(&m_Snapshot);
    for (int warm = 0; warm < 3; ++warm) Frame();
}

ImageFrames::~ImageFrames() {
    m_PerceptionApi->MLPerceptionReleaseSnapshot(m_Snapshot);
    Veyra_rco_release(m_Database);
    Veyra_ImageTracking_Destroy(m_Provider);
    m_Stack.reset();
    sim_reset();
}

// Simulated time does not advance here, so repeated frames ask about the same moment. The arrays
// belong to the changes and are not touched after the release; only the counts are used.
uint32_t ImageFrames::Frame() {
    TrackedImage *added = nullptr, *updated = nullptr;
    TrackableId* removed = nullptr;
    uint32_t addedCount = 0, updatedCount = 0, removedCount = 0, size = 0;
    ImageChanges* changes = Veyra_ImageTracking_AcquireChanges(
        m_Provider, &added, &addedCount, &updated, &updatedCount, &removed, &removedCount, &size);
    Veyra_ImageTracking_ReleaseChanges(changes);
    return addedCount + updatedCount;
}

void ImageFrames::Floor() {
    const PlatformHandle tracker = static_cast<ImageTrackingProvider*>(m_Provider)->TrackerHandle();
    for (uint32_t i = 0; i < m_Count; ++i) {
        ImageTargetResult result{};
        ImageTargetStaticData data{};
        PlatformTransform transform{};
        m_TrackerApi->MLImageTrackerGetTargetResult(tracker, m_Targets[i], &result);
        m_TrackerApi->MLImageTrackerGetTargetStaticData(tracker, m_Targets[i], &data);
        // Has to follow the static data call, which supplies the frame id looked up here.
        m_SnapshotApi->MLSnapshotGetTransform(m_Snapshot, &data.frame, &transform);
        TrackedImage& out = m_FloorOut[i];
        // Copies the vendor's transform as raw bytes, with no conversion, so pose must have room
        // for all of it.
        std::memcpy(&out.pose, &transform, sizeof transform);
        out.trackingState = result.status;
    }
}

MeshPasses::MeshPasses(uint32_t blocks) : m_Blocks(blocks) {
    // 64 vertices and 96 indices a block: about what a 1 m block of a
    // coarse scan holds.
    m_Provider = std::make_unique<MeshingProvider>(bench_host::MakeMeshingApi(blocks, 64, 96),
                                                   bench_host::MeshingHost());
    m_Provider->InitSettings();
    m_Provider->TryStart();
    // Both buffers are sized and written before timing starts, so Floor is a single memcpy between
    // memory already in use.
    m_From.resize(BytesPerPass(), 1);
    m_To.resize(BytesPerPass());
    for (int warm = 0; warm < 3; ++warm) Frame();
}

// Shuts the provider down explicitly, while the output and the other members still exist.
MeshPasses::~MeshPasses() { m_Provider->Shutdown(); }

// One call is one whole pass; m_Output is a member and is handed to every pass again.
int32_t MeshPasses::Frame() { return m_Provider->GetMeshInfos(&m_Output); }

void MeshPasses::Floor() { std::memcpy(m_To.data(), m_From.data(), m_To.size()); }
