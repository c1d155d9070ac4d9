// A small plug-in that breaks one rule of the host contract on purpose, so
// that a test can see the host's check of that rule report it. It registers
// a display, an input and a meshing provider as the real plug-in does, over
// the host simulator's own boundary records, and keeps the contract in every
// call except the one fault chosen before ZylkoPluginLoad
// (misbehaving_faults.h): through MisbehavingPlugin_SetFault, or, for a host
// that cannot call it (xrhost), through the environment variable
// MISBEHAVING_PLUGIN_FAULT, which holds the fault's number.
//
// Threads: the lifecycle and input and mesh callbacks on the host's main
// thread, the graphics-thread callbacks on its graphics thread; one session
// at a time, so the globals need no lock.
#include <cstdlib>
#include <cstring>
#include <limits>

#include "misbehaving_faults.h"
#include "veyrahost/boundary/display_records.h"
#include "veyrahost/boundary/input_records.h"
#include "veyrahost/boundary/meshing_records.h"

#ifdef _WIN32
// C linkage keeps the exported names unmangled, so a host can look the entry points up by their
// plain names.
#define MISBEHAVING_EXPORT extern "C" __declspec(dllexport)
#else
#define MISBEHAVING_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace veyrahost;
using namespace misbehaving;

namespace {

constexpr HostGuid kDisplayId{0x940E64D2E52243ECull, 0xA348F3026B1B1193ull};
constexpr HostGuid kInputId{0x2B53FA871CDA6802ull, 0x942BCA0C8EF13193ull};
constexpr HostGuid kMeshingId{0x3007FD5885A346EFull, 0x9EEB2C84AA0A9DD9ull};
constexpr uint32_t kDevice = 0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Read both at registration, for the faults that empty a callback entry, and in each later
// callback. It must therefore be set before the host initializes the providers.
Fault g_Fault = kNoFault;
HostDisplay* g_Display = nullptr;
HostInput* g_Input = nullptr;
HostMeshing* g_Meshing = nullptr;
// Both handles are kept because some faults call the interface of the other provider: UpdateFrame
// creates a texture with the display handle, and PrepareNextFrame calls the input interface with
// the input handle.
uint64_t g_DisplayHandle = 0;
uint64_t g_InputHandle = 0;

// Calls of each callback so far: the n-th comes in frame n.
uint32_t g_Updates = 0;
uint32_t g_Prepares = 0;
uint32_t g_Submits = 0;
uint32_t g_Acquires = 0;

// 0 stands for no texture. The graphics-thread start fills it and the graphics-thread stop clears
// it.
uint32_t g_Texture = 0;
bool g_Connected = false;
// The state pointer of the latest ReportDeviceState call, kept past that call only so that
// kStaleStateHandle can write through it later.
void* g_LastState = nullptr;

// Feature indices as the host returned them. DescribeDevice must run before ReportDeviceState,
// which passes them back with each value.
struct DeviceFeatures {
    uint32_t isTracked, trackingState, position, rotation, trigger, marker;
} g_Features{};

// True in a single call per load, as the callers increment their counter first and pass the new
// value. A fault thus shows once, with correct frames before and after it.
bool Now(Fault fault, uint32_t calls) { return g_Fault == fault && calls == kFaultFrame; }

// Display: one pass with both eyes as the two layers of one host texture.

void Perspective(HostProjection* projection) {
    *projection = HostProjection{1, {}};
    const float near = 0.1f, far = 100.0f;
    projection->matrix[0] = 1.0f;
    projection->matrix[5] = 1.0f;
    // An OpenGL-style projection in column-major order, with a 90 degree field of view. Here [10]
    // is 100.1 / -99.9, about -1.002, and [14] is 20 / -99.9, about -0.2. A point at z = -0.1 gets
    // clip z -0.1 and w 0.1, so the near plane lands on -1.
    projection->matrix[10] = (far + near) / (near - far);
    projection->matrix[11] = -1.0f;
    projection->matrix[14] = 2 * far * near / (near - far);
}

void Eye(Pose* pose, float x) { *pose = Pose{{x, 0, 0}, {0, 0, 0, 1}}; }

HostTextureDesc LayeredTexture() {
    HostTextureDesc desc{};
    desc.width = 32;
    desc.height = 32;
    desc.arrayLength = 2;
    return desc;
}

int32_t StartOnGraphicsThread(uint64_t handle, void*, GraphicsThreadStartRecord* record) {
    // The new record is built in full before it is assigned, so engineByte3 keeps the value the
    // host put there while the other fields are overwritten.
    if (record != nullptr) *record = GraphicsThreadStartRecord{0, 1, 0, record->engineByte3};
    const HostTextureDesc desc = LayeredTexture();
    return g_Display->CreateTexture(handle, &desc, &g_Texture);
}

// Fills a complete, valid frame first and then damages one field of it, so the chosen fault is the
// only difference from a correct frame. A call with a null argument fails before it is counted.
int32_t PrepareNextFrame(uint64_t, void*, const FrameHints* hints, NextFrameDesc* next) {
    if (hints == nullptr || next == nullptr) return 1;
    const uint32_t frame = ++g_Prepares;
    RenderPass& pass = next->renderPasses[0];
    pass.textureId = Now(kUnknownPassTexture, frame) ? g_Texture + 100 : g_Texture;
    pass.cullingPassIndex = 0;
    pass.paramsCount = 2;
    // Eye 0 draws to slice 0 from x = -0.03 and eye 1 to slice 1 from x = 0.03. The distance of
    // 0.06 is the separation given to the culling pass below.
    for (uint32_t eye = 0; eye < 2; ++eye) {
        RenderParams& view = pass.params[eye];
        Eye(&view.pose, eye == 0 ? -0.03f : 0.03f);
        Perspective(&view.projection);
        view.textureArraySlice = eye;
        std::memcpy(view.rectangle, hints->rectangle, sizeof view.rectangle);
    }
    // The rotation becomes (0, 0, 0, 0.5), a quaternion of length 0.5. The other eye keeps its
    // unit rotation.
    if (Now(kRenderPoseNotUnit, frame)) pass.params[0].pose.rotation[3] = 0.5f;
    if (Now(kProjectionNotFinite, frame)) {
        pass.params[1].projection.matrix[5] = std::numeric_limits<float>::infinity();
    }
    CullingPass& culling = next->cullingPasses[0];
    Eye(&culling.pose, 0);
    Perspective(&culling.projection);
    // 64 bytes are the 16 floats of the matrix. With all of them zero the determinant is 0, so the
    // matrix has no inverse.
    if (Now(kCullingSingular, frame)) std::memset(culling.projection.matrix, 0, 64);
    culling.separation = 0.06f;
    next->renderPassCount = 1;
    if (Now(kInputOnGraphicsThread, frame)) g_Input->TrackingOriginUpdated(g_InputHandle);
    return 0;
}

int32_t SubmitFrame(uint64_t handle, void*) {
    const uint32_t frame = ++g_Submits;
    HostTextureDesc desc{};
    if (Now(kQueryUnknownTexture, frame))
        g_Display->QueryTextureDesc(handle, g_Texture + 50, &desc);
    // Uses a texture of its own for the double destruction, so that the one the render pass names
    // stays alive for later frames.
    if (Now(kDestroyTwice, frame)) {
        const HostTextureDesc layered = LayeredTexture();
        uint32_t id = 0;
        g_Display->CreateTexture(handle, &layered, &id);
        g_Display->DestroyTexture(handle, id);
        g_Display->DestroyTexture(handle, id);
    }
    return 0;
}

int32_t StopOnGraphicsThread(uint64_t handle, void*) {
    if (g_Texture != 0) g_Display->DestroyTexture(handle, g_Texture);
    // Cleared so that another stop without a start in between destroys nothing.
    g_Texture = 0;
    return 0;
}

GraphicsThreadProvider g_Graphics{};

int32_t DisplayInitialize(uint64_t handle, void*) {
    g_DisplayHandle = handle;
    g_Graphics = {nullptr,          StartOnGraphicsThread, SubmitFrame,
                  PrepareNextFrame, StopOnGraphicsThread,  nullptr};
    // Emptied before the registration, so the host is handed the incomplete table.
    if (g_Fault == kEmptyGraphicsEntry) g_Graphics.SubmitFrame = nullptr;
    g_Display->RegisterGraphicsThreadProvider(handle, &g_Graphics);
    return 0;
}

// Input: one device with six features.

int32_t UpdateFrame(uint64_t, void*, uint32_t type) {
    // Other update types are not counted, which keeps g_Updates in step with the frames that
    // ReportDeviceState compares it with.
    if (type != 0) return 0;
    const uint32_t frame = ++g_Updates;
    if (Now(kStaleStateHandle, frame) && g_Connected) {
        // A result other than 0 means the disconnection failed, and the device still counts as
        // connected. After a success InputStop does not disconnect it a second time.
        g_Connected = g_Input->DeviceDisconnected(g_InputHandle, kDevice) != 0;
        g_Input->SetBoolean(g_LastState, g_Features.isTracked, 1);
    }
    if (Now(kTextureOnMainThread, frame)) {
        const HostTextureDesc desc = LayeredTexture();
        uint32_t id = 0;
        // If the host creates the texture in spite of the wrong thread, it is destroyed at once
        // and nothing is left over.
        if (g_Display->CreateTexture(g_DisplayHandle, &desc, &id) == 0) {
            g_Display->DestroyTexture(g_DisplayHandle, id);
        }
    }
    return 0;
}

int32_t DescribeDevice(uint64_t, void*, uint32_t, void* def) {
    g_Input->SetDeviceManufacturer(def, "Misbehaving");
    g_Input->SetDeviceName(def, "Misbehaving Controller");
    g_Input->SetDeviceCharacteristics(def, 0x64);
    g_Features.isTracked = g_Input->AddFeature(def, "IsTracked", kFeatureBoolean, "IsTracked");
    g_Features.trackingState =
        g_Input->AddFeature(def, "TrackingState", kFeatureDiscrete, "TrackingState");
    g_Features.position =
        g_Input->AddFeature(def, "DevicePosition", kFeatureAxis3D, "DevicePosition");
    g_Features.rotation =
        g_Input->AddFeature(def, "DeviceRotation", kFeatureRotation, "DeviceRotation");
    g_Features.trigger = g_Input->AddFeature(def, "Trigger", kFeatureAxis1D, "Trigger");
    // The size of 8 bytes must match the marker array in ReportDeviceState; kCustomSize breaks
    // just this match by passing 4.
    g_Features.marker = g_Input->AddCustomFeature(def, "Marker", 8);
    g_Input->AddFeatureUsage(def, g_Features.marker, "Marker");
    return 0;
}

int32_t ReportDeviceState(uint64_t, void*, uint32_t, uint32_t type, void* state) {
    g_LastState = state;
    // This callback has no counter of its own. It relies on UpdateFrame having counted the frame
    // already, so the fault falls between that update and the next one of type 0.
    const bool now = type == 0 && g_Updates == kFaultFrame;
    float position[3] = {0.1f, 1.2f, -0.3f};
    // A unit quaternion: 0.6 squared plus 0.8 squared is 1.
    float rotation[4] = {0, 0.6f, 0, 0.8f};
    const uint8_t marker[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    if (now && g_Fault == kPositionNotFinite) position[1] = kNaN;
    if (now && g_Fault == kRotationNotUnit) {
        for (float& component : rotation) component *= 2;  // length 2
    }
    g_Input->SetBoolean(state, g_Features.isTracked, 1);
    g_Input->SetDiscrete(state, g_Features.trackingState, 3);
    g_Input->SetAxis3D(state, g_Features.position, position);
    g_Input->SetRotation(state, g_Features.rotation, rotation);
    g_Input->SetAxis1D(state, g_Features.trigger, 0.5f);
    g_Input->SetCustom(state, g_Features.marker, marker,
                       now && g_Fault == kCustomSize ? 4 : sizeof marker);
    // Writes to a fixed index instead of one that AddFeature returned. The valid values have been
    // written by then.
    if (now && g_Fault == kUndescribedFeature) g_Input->SetBoolean(state, 99, 1);
    // Repeats that write kFloodWrites times within one report. For any other fault or frame the
    // condition is false at once and the loop body does not run.
    for (uint32_t i = 0; now && g_Fault == kFeatureFlood && i < kFloodWrites; ++i) {
        g_Input->SetBoolean(state, 99, 1);
    }
    // isTracked was described as a boolean and is written here as a one-dimensional axis.
    if (now && g_Fault == kWrongKind) g_Input->SetAxis1D(state, g_Features.isTracked, 1.0f);
    return 0;
}

int32_t Refuse(uint64_t, void*) { return 1; }
int32_t HandleDeviceCommand(uint64_t, void*, uint32_t, uint32_t, void*, uint32_t) { return 1; }
// Serves as both the QueryOriginModes and the QueryOriginMode entry, since mode 1 is the only one
// offered; SetOriginMode refuses any other.
int32_t QueryOriginMode(uint64_t, void*, uint32_t* mode) {
    if (mode == nullptr) return 1;
    *mode = 1;
    return 0;
}
int32_t SetOriginMode(uint64_t, void*, uint32_t mode) { return mode == 1 ? 0 : 1; }

InputProviderCallbacks g_InputCallbacks{};

int32_t InputInitialize(uint64_t handle, void*) {
    // Clears the whole table, so entries not assigned below stay null, and an entry emptied for a
    // fault in an earlier session is filled again.
    g_InputCallbacks = {};
    g_InputCallbacks.UpdateFrame = UpdateFrame;
    g_InputCallbacks.DescribeDevice = DescribeDevice;
    g_InputCallbacks.Entry3 = Refuse;
    g_InputCallbacks.ReportDeviceState = ReportDeviceState;
    g_InputCallbacks.HandleDeviceCommand = HandleDeviceCommand;
    g_InputCallbacks.QueryOriginModes = QueryOriginMode;
    g_InputCallbacks.QueryOriginMode = QueryOriginMode;
    g_InputCallbacks.SetOriginMode = SetOriginMode;
    g_InputCallbacks.Entry14 = Refuse;
    if (g_Fault == kEmptyInputEntry) g_InputCallbacks.HandleDeviceCommand = nullptr;
    g_Input->RegisterInputProvider(handle, &g_InputCallbacks);
    return 0;
}

int32_t InputStart(uint64_t handle, void*) {
    g_InputHandle = handle;
    // Status 0 means connected. A refused connection makes the start fail, and InputStop then has
    // nothing to disconnect.
    g_Connected = g_Input->DeviceConnected(handle, kDevice) == 0;
    return g_Connected ? 0 : 1;
}

void InputStop(uint64_t handle, void*) {
    if (g_Connected) g_Input->DeviceDisconnected(handle, kDevice);
    g_Connected = false;
}

// Meshing: one triangle.

constexpr MeshId kMesh{1, 2};

int32_t GetMeshInfos(uint64_t, void*, void* output) {
    // The host owns the array. Room for one record is requested, and a null result is reported as
    // a failure.
    auto* infos = static_cast<MeshInfo*>(g_Meshing->AllocateMeshInfos(output, 1));
    if (infos == nullptr) return 1;
    infos[0] = MeshInfo{kMesh, 1, {}, 0};
    return 0;
}

int32_t AcquireMesh(uint64_t, void*, const MeshId*, void* output) {
    const uint32_t frame = ++g_Acquires;
    static const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    // The fourth index is used only by kPartialTriangle, whose count of 4 makes one triangle and
    // one index left over.
    uint16_t indices[4] = {0, 1, 2, 0};
    MeshDescriptor mesh{};
    mesh.vertices = vertices;
    mesh.indices = indices;
    mesh.vertexCount = 3;
    mesh.indexCount = 3;
    mesh.topology = kMeshTopologyTriangles;
    // Three vertices allow the indices 0 to 2. The descriptor points at this array, so a change
    // made after it was filled in still reaches the host.
    if (Now(kIndexPastVertices, frame)) indices[2] = 7;
    if (Now(kPartialTriangle, frame)) mesh.indexCount = 4;
    // Points with 3 vertices but 2 indices, so the two counts disagree.
    if (Now(kPointCloudCounts, frame)) {
        mesh.topology = kMeshTopologyPoints;
        mesh.indexCount = 2;
    }
    // The descriptor and the indices live on this call's stack, so the pointers are valid only
    // until AcquireMesh returns.
    const int32_t status = g_Meshing->SubmitMeshData(output, &mesh);
    g_Meshing->SetMeshOutputOption(output, 0);
    return status;
}

int32_t ReleaseMesh(uint64_t, void*, const MeshId*) { return 0; }

MeshProviderCallbacks g_MeshCallbacks{};

int32_t MeshingInitialize(uint64_t handle, void*) {
    g_MeshCallbacks = {nullptr, GetMeshInfos, AcquireMesh, ReleaseMesh, nullptr, nullptr};
    g_Meshing->RegisterMeshProvider(handle, &g_MeshCallbacks);
    return 0;
}

// Lifecycles.

int32_t Succeed(uint64_t, void*) { return 0; }
void Nothing(uint64_t, void*) {}

// These tables are registered by address, so they have static storage and outlast ZylkoPluginLoad.
LifecycleProvider g_DisplayLifecycle{};
LifecycleProvider g_InputLifecycle{};
LifecycleProvider g_MeshingLifecycle{};

}  // namespace

MISBEHAVING_EXPORT void MisbehavingPlugin_SetFault(uint32_t fault) {
    g_Fault = static_cast<Fault>(fault);
}

MISBEHAVING_EXPORT void ZylkoPluginLoad(HostInterfaces* registry) {
    // When the variable is set it replaces a fault chosen through MisbehavingPlugin_SetFault. Text
    // that does not begin with a number gives 0.
    if (const char* chosen = std::getenv("MISBEHAVING_PLUGIN_FAULT")) {
        g_Fault = static_cast<Fault>(std::strtoul(chosen, nullptr, 10));
    }
    // Counting starts again with each load, so a second session in the same process meets its
    // fault in the same frame. The fault itself is kept.
    g_Updates = g_Prepares = g_Submits = g_Acquires = 0;
    g_Texture = 0;
    g_Connected = false;
    g_LastState = nullptr;
    if (registry == nullptr || registry->GetInterface == nullptr) return;
    // An interface the registry does not offer comes back null, and its provider is then left out
    // while the others still register.
    g_Display = static_cast<HostDisplay*>(registry->GetInterface(kDisplayId));
    g_Input = static_cast<HostInput*>(registry->GetInterface(kInputId));
    g_Meshing = static_cast<HostMeshing*>(registry->GetInterface(kMeshingId));
    if (g_Display != nullptr) {
        g_DisplayLifecycle = {g_Display, DisplayInitialize, Succeed, Nothing, Nothing};
        g_Display->RegisterLifecycleProvider("Misbehaving", "MagicLeap-Display",
                                             &g_DisplayLifecycle);
    }
    if (g_Input != nullptr) {
        g_InputLifecycle = {g_Input, InputInitialize, InputStart, InputStop, Nothing};
        g_Input->RegisterLifecycleProvider("Misbehaving", "MagicLeap-Input", &g_InputLifecycle);
    }
    if (g_Meshing != nullptr) {
        g_MeshingLifecycle = {g_Meshing, MeshingInitialize, Succeed, Nothing, Nothing};
        if (g_Fault == kEmptyLifecycleEntry) g_MeshingLifecycle.Stop = nullptr;
        g_Meshing->RegisterLifecycleProvider("Misbehaving", "MagicLeap-Mesh", &g_MeshingLifecycle);
    }
}

// Nothing to release here: the texture goes in StopOnGraphicsThread and the device in InputStop.
MISBEHAVING_EXPORT void ZylkoPluginUnload() {}
