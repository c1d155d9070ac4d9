// The engine's interface registry and the five interfaces it hands the
// plug-in (trace, graphics, display, input, meshing), as records of entries
// called by position, and the lifecycle record the plug-in registers. Slots
// the plug-in never calls are kept as `unusedN`, so that positions hold.
//
// Part of the engine's side of the plug-in boundary, defined here a second
// time, independently, from the binary conventions and record tables; it is
// alike the plug-in's own definition on purpose, so that a test can catch a
// wrong layout on either side. Leave it out of duplicate hunting.
//
// Threads: the plug-in reads the registry on the engine's main thread and
// may call any other entry from the thread its callback runs on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace veyrahost {

// Records of the provider callbacks (display, input and meshing records).
struct GraphicsThreadProvider;
struct HostTextureDesc;
struct InputProviderCallbacks;
struct MeshDescriptor;
struct MeshProviderCallbacks;
struct LifecycleProvider;

// An interface identifier: two 64-bit halves, `first` at the lower address,
// passed by value.
struct HostGuid {
    uint64_t first;
    uint64_t second;
};
static_assert(sizeof(HostGuid) == 16);
static_assert(offsetof(HostGuid, first) == 0);
static_assert(offsetof(HostGuid, second) == 8);

inline constexpr HostGuid kGraphicsInterfaceId{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};
inline constexpr HostGuid kTraceInterfaceId{0xC633A7C9398B4A95ull, 0xC225399ED5A2328Full};
inline constexpr HostGuid kDisplayInterfaceId{0x940E64D2E52243ECull, 0xA348F3026B1B1193ull};
inline constexpr HostGuid kInputInterfaceId{0x2B53FA871CDA6802ull, 0x942BCA0C8EF13193ull};
inline constexpr HostGuid kMeshingInterfaceId{0x3007FD5885A346EFull, 0x9EEB2C84AA0A9DD9ull};

// SetAxis2D's value, passed by value.
struct Vec2 {
    float x;
    float y;
};
static_assert(sizeof(Vec2) == 8);
static_assert(offsetof(Vec2, x) == 0);
static_assert(offsetof(Vec2, y) == 4);

inline constexpr size_t kEntrySize = sizeof(void*);

// Display entry 0, input entry 0 and meshing entry 5; the result is ignored.
using RegisterLifecycleProviderEntry = int32_t (*)(const char* plugin, const char* id,
                                                   LifecycleProvider* provider);

struct HostInterfaces {
    void* (*GetInterface)(HostGuid id);  // null when the engine has no such interface
};
static_assert(sizeof(HostInterfaces) == 1 * kEntrySize);

struct HostTrace {
    void (*Trace)(int32_t level, const char* format, ...);
};
static_assert(sizeof(HostTrace) == 1 * kEntrySize);

struct HostGraphics {
    uint32_t (*GetRenderer)();
};
static_assert(sizeof(HostGraphics) == 1 * kEntrySize);

struct HostDisplay {
    RegisterLifecycleProviderEntry RegisterLifecycleProvider;
    void* unused1;
    int32_t (*RegisterGraphicsThreadProvider)(uint64_t handle, GraphicsThreadProvider* provider);
    int32_t (*CreateTexture)(uint64_t handle, const HostTextureDesc* desc, uint32_t* outId);
    int32_t (*QueryTextureDesc)(uint64_t handle, uint32_t id, HostTextureDesc* out);
    int32_t (*DestroyTexture)(uint64_t handle, uint32_t id);
};
static_assert(sizeof(HostDisplay) == 6 * kEntrySize);
static_assert(offsetof(HostDisplay, RegisterLifecycleProvider) == 0 * kEntrySize);
static_assert(offsetof(HostDisplay, RegisterGraphicsThreadProvider) == 2 * kEntrySize);
static_assert(offsetof(HostDisplay, CreateTexture) == 3 * kEntrySize);
static_assert(offsetof(HostDisplay, QueryTextureDesc) == 4 * kEntrySize);
static_assert(offsetof(HostDisplay, DestroyTexture) == 5 * kEntrySize);

// Definition handles (`def`) and state handles (`state`) are the engine's
// opaque device records.
struct HostInput {
    RegisterLifecycleProviderEntry RegisterLifecycleProvider;
    int32_t (*RegisterInputProvider)(uint64_t handle, InputProviderCallbacks* callbacks);
    int32_t (*DeviceConnected)(uint64_t handle, uint32_t id);
    int32_t (*DeviceDisconnected)(uint64_t handle, uint32_t id);
    void* unused4;
    int32_t (*TrackingOriginUpdated)(uint64_t handle);
    void* unused6;
    void* unused7;
    void (*SetDeviceName)(void* def, const char* name);
    void (*SetDeviceCharacteristics)(void* def, uint32_t flags);
    void (*SetDeviceManufacturer)(void* def, const char* manufacturer);
    void* unused11;
    void (*Entry12)(void* def, uint32_t value);  // the plug-in passes 0 for every device
    void* unused13;
    uint32_t (*AddCustomFeature)(void* def, const char* name, uint32_t size);
    uint32_t (*AddFeature)(void* def, const char* name, uint32_t type, const char* usage);
    void (*AddFeatureUsage)(void* def, uint32_t index, const char* usage);
    void (*SetCustom)(void* state, uint32_t index, const void* bytes, uint32_t size);
    void (*SetBoolean)(void* state, uint32_t index, uint8_t value);
    void (*SetDiscrete)(void* state, uint32_t index, uint32_t value);
    void (*SetAxis1D)(void* state, uint32_t index, float value);
    void (*SetAxis2D)(void* state, uint32_t index, Vec2 value);
    void (*SetAxis3D)(void* state, uint32_t index, const float* xyz);
    void (*SetRotation)(void* state, uint32_t index, const float* xyzw);
    // A BoneValue, HandValue or EyesValue (input_records.h).
    void (*SetBone)(void* state, uint32_t index, const void* bone);
    void (*SetHand)(void* state, uint32_t index, const void* hand);
    void (*SetEyes)(void* state, uint32_t index, const void* eyes);
};
static_assert(sizeof(HostInput) == 27 * kEntrySize);
static_assert(offsetof(HostInput, RegisterLifecycleProvider) == 0 * kEntrySize);
static_assert(offsetof(HostInput, RegisterInputProvider) == 1 * kEntrySize);
static_assert(offsetof(HostInput, DeviceConnected) == 2 * kEntrySize);
static_assert(offsetof(HostInput, DeviceDisconnected) == 3 * kEntrySize);
static_assert(offsetof(HostInput, TrackingOriginUpdated) == 5 * kEntrySize);
static_assert(offsetof(HostInput, SetDeviceName) == 8 * kEntrySize);
static_assert(offsetof(HostInput, SetDeviceCharacteristics) == 9 * kEntrySize);
static_assert(offsetof(HostInput, SetDeviceManufacturer) == 10 * kEntrySize);
static_assert(offsetof(HostInput, Entry12) == 12 * kEntrySize);
static_assert(offsetof(HostInput, AddCustomFeature) == 14 * kEntrySize);
static_assert(offsetof(HostInput, AddFeature) == 15 * kEntrySize);
static_assert(offsetof(HostInput, AddFeatureUsage) == 16 * kEntrySize);
static_assert(offsetof(HostInput, SetCustom) == 17 * kEntrySize);
static_assert(offsetof(HostInput, SetBoolean) == 18 * kEntrySize);
static_assert(offsetof(HostInput, SetDiscrete) == 19 * kEntrySize);
static_assert(offsetof(HostInput, SetAxis1D) == 20 * kEntrySize);
static_assert(offsetof(HostInput, SetAxis2D) == 21 * kEntrySize);
static_assert(offsetof(HostInput, SetAxis3D) == 22 * kEntrySize);
static_assert(offsetof(HostInput, SetRotation) == 23 * kEntrySize);
static_assert(offsetof(HostInput, SetBone) == 24 * kEntrySize);
static_assert(offsetof(HostInput, SetHand) == 25 * kEntrySize);
static_assert(offsetof(HostInput, SetEyes) == 26 * kEntrySize);

// `output` is the handle the engine passed to the mesh callback.
struct HostMeshing {
    void* (*AllocateMeshInfos)(void* output, uint32_t count);  // room for `count` MeshInfo
    void* unused1;
    int32_t (*SubmitMeshData)(void* output, const MeshDescriptor* mesh);
    void (*SetMeshOutputOption)(void* output, uint32_t value);
    int32_t (*RegisterMeshProvider)(uint64_t handle, MeshProviderCallbacks* callbacks);
    RegisterLifecycleProviderEntry RegisterLifecycleProvider;
};
static_assert(sizeof(HostMeshing) == 6 * kEntrySize);
static_assert(offsetof(HostMeshing, AllocateMeshInfos) == 0 * kEntrySize);
static_assert(offsetof(HostMeshing, SubmitMeshData) == 2 * kEntrySize);
static_assert(offsetof(HostMeshing, SetMeshOutputOption) == 3 * kEntrySize);
static_assert(offsetof(HostMeshing, RegisterMeshProvider) == 4 * kEntrySize);
static_assert(offsetof(HostMeshing, RegisterLifecycleProvider) == 5 * kEntrySize);

// Registered once per subsystem; the engine calls each entry with the
// subsystem's handle and `userData`. Initialize and Start: 0 success.
struct LifecycleProvider {
    void* userData;
    int32_t (*Initialize)(uint64_t handle, void* userData);
    int32_t (*Start)(uint64_t handle, void* userData);
    void (*Stop)(uint64_t handle, void* userData);
    void (*Shutdown)(uint64_t handle, void* userData);
};
static_assert(sizeof(LifecycleProvider) == 5 * kEntrySize);
static_assert(offsetof(LifecycleProvider, userData) == 0 * kEntrySize);
static_assert(offsetof(LifecycleProvider, Initialize) == 1 * kEntrySize);
static_assert(offsetof(LifecycleProvider, Start) == 2 * kEntrySize);
static_assert(offsetof(LifecycleProvider, Stop) == 3 * kEntrySize);
static_assert(offsetof(LifecycleProvider, Shutdown) == 4 * kEntrySize);

}  // namespace veyrahost
