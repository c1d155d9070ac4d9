// The host's XR plug-in interfaces, as the plug-in calls them: records of
// entries reached through pointers the host hands out, called by position.
// Slots no caller uses are kept (as `unusedN`) so that positions hold.
//
// Threads: the registry is read on the host's main thread at load; every
// other entry is called on the thread its provider callback runs on.
#pragma once

#include <cstddef>
#include <cstdint>

// Records that the provider callbacks exchange with the host; each is
// defined beside the provider that uses it.
struct GraphicsThreadProvider;
struct HostTextureDesc;
struct InputProviderCallbacks;
struct MeshProviderCallbacks;
struct MeshDescriptor;
// Named here because RegisterLifecycleProviderFn needs it before its definition at the end of this
// header.
struct LifecycleProvider;

// 128-bit interface identifier, first half at the lower address.
struct HostGuid {
    // GetInterface takes this by value, so the size and the order of the halves are part of the
    // call's binary interface, not just of the data.
    uint64_t first;
    uint64_t second;
};
static_assert(sizeof(HostGuid) == 16);
static_assert(offsetof(HostGuid, second) == 8);

// GetInterface returns an untyped pointer, so nothing checks that an identifier matches the record
// it is cast to. Keep each one paired with its own type, as ZylkoPluginLoad does: kHostInputGuid
// with HostInput, kHostMeshingGuid with HostMeshing.
inline constexpr HostGuid kHostGraphicsGuid{0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};
inline constexpr HostGuid kHostTraceGuid{0xC633A7C9398B4A95ull, 0xC225399ED5A2328Full};
inline constexpr HostGuid kHostDisplayGuid{0x940E64D2E52243ECull, 0xA348F3026B1B1193ull};
inline constexpr HostGuid kHostInputGuid{0x2B53FA871CDA6802ull, 0x942BCA0C8EF13193ull};
inline constexpr HostGuid kHostMeshingGuid{0x3007FD5885A346EFull, 0x9EEB2C84AA0A9DD9ull};

// Passed by value to SetAxis2D, whereas the three- and four-float values go by pointer.
struct Vec2 {
    float x, y;
};
static_assert(sizeof(Vec2) == 8);
static_assert(offsetof(Vec2, y) == 4);

using RegisterLifecycleProviderFn = int32_t (*)(const char* plugin, const char* id,
                                                LifecycleProvider* provider);

struct HostInterfaces {
    void* (*GetInterface)(HostGuid id);  // 0
};
static_assert(sizeof(HostInterfaces) == sizeof(void*));

struct HostTrace {
    // C variadic: a float argument arrives as a double and small integers as int, so the format
    // must match the promoted types. Log in core/host.h is the typed wrapper that also checks for
    // a null entry.
    void (*Trace)(int32_t level, const char* format, ...);  // 0
};
static_assert(sizeof(HostTrace) == sizeof(void*));

struct HostGraphics {
    uint32_t (*GetRenderer)();  // 0
};
static_assert(sizeof(HostGraphics) == sizeof(void*));

// The entries after registration take the subsystem handle the host gives to the provider's
// callbacks.
struct HostDisplay {
    RegisterLifecycleProviderFn RegisterLifecycleProvider;  // 0
    void* unused1;
    int32_t (*RegisterGraphicsThreadProvider)(uint64_t handle, GraphicsThreadProvider* provider);
    // The id comes back through `outId`; QueryTextureDesc and DestroyTexture name the texture by
    // such an id.
    int32_t (*CreateTexture)(uint64_t handle, const HostTextureDesc* desc, uint32_t* outId);
    int32_t (*QueryTextureDesc)(uint64_t handle, uint32_t id, HostTextureDesc* out);
    int32_t (*DestroyTexture)(uint64_t handle, uint32_t id);  // 5
};
// These checks pin each entry to its position. With 8-byte pointers DestroyTexture sits at byte
// 40; dropping `unused1` would move it to 32, and a call would reach the host's QueryTextureDesc
// entry instead.
static_assert(sizeof(HostDisplay) == 6 * sizeof(void*));
static_assert(offsetof(HostDisplay, RegisterGraphicsThreadProvider) == 2 * sizeof(void*));
static_assert(offsetof(HostDisplay, CreateTexture) == 3 * sizeof(void*));
static_assert(offsetof(HostDisplay, QueryTextureDesc) == 4 * sizeof(void*));
static_assert(offsetof(HostDisplay, DestroyTexture) == 5 * sizeof(void*));

// The first argument shows when an entry applies. Entries up to 5 take the subsystem handle,
// entries 8 to 16 the `def` that DescribeDevice receives, and entries 17 to 26 the `state` that
// ReportDeviceState receives.
struct HostInput {
    RegisterLifecycleProviderFn RegisterLifecycleProvider;  // 0
    int32_t (*RegisterInputProvider)(uint64_t handle, InputProviderCallbacks* callbacks);
    int32_t (*DeviceConnected)(uint64_t handle, uint32_t id);
    int32_t (*DeviceDisconnected)(uint64_t handle, uint32_t id);
    void* unused4;
    int32_t (*TrackingOriginUpdated)(uint64_t handle);  // 5
    void* unused6;
    void* unused7;
    void (*SetDeviceName)(void* def, const char* name);  // 8
    void (*SetDeviceCharacteristics)(void* def, uint32_t flags);
    void (*SetDeviceManufacturer)(void* def, const char* manufacturer);  // 10
    void* unused11;
    void (*Entry12)(void* def, uint32_t value);  // the host's; called with 0 per device
    void* unused13;
    // This and AddFeature return the new feature's index. The setters below address a feature by
    // index alone, so the provider has to remember what it got while describing the device.
    uint32_t (*AddCustomFeature)(void* def, const char* name, uint32_t size);  // 14
    // `type` is a FeatureType from core/host_input_records.h, and the setter used later should be
    // the one for that type.
    uint32_t (*AddFeature)(void* def, const char* name, uint32_t type, const char* usage);
    void (*AddFeatureUsage)(void* def, uint32_t index, const char* usage);
    void (*SetCustom)(void* state, uint32_t index, const void* bytes, uint32_t size);
    void (*SetBoolean)(void* state, uint32_t index, uint8_t value);
    void (*SetDiscrete)(void* state, uint32_t index, uint32_t value);
    void (*SetAxis1D)(void* state, uint32_t index, float value);  // 20
    void (*SetAxis2D)(void* state, uint32_t index, Vec2 value);
    // Reads three floats through the pointer, and SetRotation four, in x, y, z, w order; the array
    // length is not checked by the compiler.
    void (*SetAxis3D)(void* state, uint32_t index, const float* xyz);
    void (*SetRotation)(void* state, uint32_t index, const float* xyzw);
    // Untyped, as are the next two: the pointers must lead to a BoneValue, a HandValue and an
    // EyesValue respectively, whose layouts core/host_input_records.h pins.
    void (*SetBone)(void* state, uint32_t index, const void* bone);
    void (*SetHand)(void* state, uint32_t index, const void* hand);
    void (*SetEyes)(void* state, uint32_t index, const void* eyes);  // 26
};
// Counts the unused slots too: entries 0 to 26 make 27 pointers. A new entry must take over an
// `unusedN` slot, not be inserted between others.
static_assert(sizeof(HostInput) == 27 * sizeof(void*));
static_assert(offsetof(HostInput, RegisterInputProvider) == 1 * sizeof(void*));
static_assert(offsetof(HostInput, DeviceConnected) == 2 * sizeof(void*));
static_assert(offsetof(HostInput, DeviceDisconnected) == 3 * sizeof(void*));
static_assert(offsetof(HostInput, TrackingOriginUpdated) == 5 * sizeof(void*));
static_assert(offsetof(HostInput, SetDeviceName) == 8 * sizeof(void*));
static_assert(offsetof(HostInput, SetDeviceCharacteristics) == 9 * sizeof(void*));
static_assert(offsetof(HostInput, SetDeviceManufacturer) == 10 * sizeof(void*));
static_assert(offsetof(HostInput, Entry12) == 12 * sizeof(void*));
static_assert(offsetof(HostInput, AddCustomFeature) == 14 * sizeof(void*));
static_assert(offsetof(HostInput, AddFeature) == 15 * sizeof(void*));
static_assert(offsetof(HostInput, AddFeatureUsage) == 16 * sizeof(void*));
static_assert(offsetof(HostInput, SetCustom) == 17 * sizeof(void*));
static_assert(offsetof(HostInput, SetBoolean) == 18 * sizeof(void*));
static_assert(offsetof(HostInput, SetDiscrete) == 19 * sizeof(void*));
static_assert(offsetof(HostInput, SetAxis1D) == 20 * sizeof(void*));
static_assert(offsetof(HostInput, SetAxis2D) == 21 * sizeof(void*));
static_assert(offsetof(HostInput, SetAxis3D) == 22 * sizeof(void*));
static_assert(offsetof(HostInput, SetRotation) == 23 * sizeof(void*));
static_assert(offsetof(HostInput, SetBone) == 24 * sizeof(void*));
static_assert(offsetof(HostInput, SetHand) == 25 * sizeof(void*));
static_assert(offsetof(HostInput, SetEyes) == 26 * sizeof(void*));

struct HostMeshing {
    // `output` is the pointer GetMeshInfos was called with; the result is room for `count`
    // MeshInfo entries, which the provider fills in.
    void* (*AllocateMeshInfos)(void* output, uint32_t count);  // 0
    void* unused1;
    // Here `output` is the one AcquireMesh received, not the list output of GetMeshInfos.
    int32_t (*SubmitMeshData)(void* output, const MeshDescriptor* mesh);
    void (*SetMeshOutputOption)(void* output, uint32_t value);
    int32_t (*RegisterMeshProvider)(uint64_t handle, MeshProviderCallbacks* callbacks);
    // Last in this table but first in HostDisplay and HostInput, so registration cannot be written
    // against a common leading entry.
    RegisterLifecycleProviderFn RegisterLifecycleProvider;  // 5
};
static_assert(sizeof(HostMeshing) == 6 * sizeof(void*));
static_assert(offsetof(HostMeshing, SubmitMeshData) == 2 * sizeof(void*));
static_assert(offsetof(HostMeshing, SetMeshOutputOption) == 3 * sizeof(void*));
static_assert(offsetof(HostMeshing, RegisterMeshProvider) == 4 * sizeof(void*));
static_assert(offsetof(HostMeshing, RegisterLifecycleProvider) == 5 * sizeof(void*));

// Handed to the host once per subsystem; lives in static storage.
struct LifecycleProvider {
    // Handed back as the second argument of each function below; ZylkoPluginLoad stores the
    // subsystem's host interface here.
    void* userData;
    int32_t (*Initialize)(uint64_t handle, void* userData);
    int32_t (*Start)(uint64_t handle, void* userData);
    // Stop and Shutdown return nothing, so unlike Initialize and Start they cannot report a
    // failure to the host.
    void (*Stop)(uint64_t handle, void* userData);
    void (*Shutdown)(uint64_t handle, void* userData);
};
static_assert(sizeof(LifecycleProvider) == 5 * sizeof(void*));
// Literal offsets, unlike the pointer multiples above: they hold only with 8-byte pointers. With
// 4-byte ones Initialize would sit at 4 and the build would stop here.
static_assert(offsetof(LifecycleProvider, Initialize) == 8);
static_assert(offsetof(LifecycleProvider, Start) == 16);
static_assert(offsetof(LifecycleProvider, Stop) == 24);
static_assert(offsetof(LifecycleProvider, Shutdown) == 32);
