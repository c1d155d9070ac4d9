// HostInput. Device definitions and states are counted only; the input demo
// gives them a model.
#include "host_state.h"

namespace veyrahost::detail {

namespace {

int32_t RegisterLifecycleProvider(const char* plugin, const char* id, LifecycleProvider* provider) {
    return RegisterLifecycle(HostInterface::Input, plugin, id, provider);
}

int32_t RegisterInputProvider(uint64_t handle, InputProviderCallbacks* callbacks) {
    RecordEntry(__func__, [&](HostSimulator::State& host) {
        host.providerRegistrations.push_back({HostInterface::Input, handle, callbacks});
    });
    return 0;
}

int32_t DeviceConnected(uint64_t handle, uint32_t id) {
    RecordEntry(__func__);
    return 0;
}

int32_t DeviceDisconnected(uint64_t handle, uint32_t id) {
    RecordEntry(__func__);
    return 0;
}

int32_t TrackingOriginUpdated(uint64_t handle) {
    RecordEntry(__func__);
    return 0;
}

void SetDeviceName(void* def, const char* name) { RecordEntry(__func__); }
void SetDeviceCharacteristics(void* def, uint32_t flags) { RecordEntry(__func__); }
void SetDeviceManufacturer(void* def, const char* manufacturer) { RecordEntry(__func__); }
void Entry12(void* def, uint32_t value) { RecordEntry(__func__); }

uint32_t AddCustomFeature(void* def, const char* name, uint32_t size) {
    RecordEntry(__func__);
    return 0;
}

uint32_t AddFeature(void* def, const char* name, uint32_t type, const char* usage) {
    RecordEntry(__func__);
    return 0;
}

void AddFeatureUsage(void* def, uint32_t index, const char* usage) { RecordEntry(__func__); }

void SetCustom(void* state, uint32_t index, const void* bytes, uint32_t size) {
    RecordEntry(__func__);
}
void SetBoolean(void* state, uint32_t index, uint8_t value) { RecordEntry(__func__); }
void SetDiscrete(void* state, uint32_t index, uint32_t value) { RecordEntry(__func__); }
void SetAxis1D(void* state, uint32_t index, float value) { RecordEntry(__func__); }
void SetAxis2D(void* state, uint32_t index, Vec2 value) { RecordEntry(__func__); }
void SetAxis3D(void* state, uint32_t index, const float* xyz) { RecordEntry(__func__); }
void SetRotation(void* state, uint32_t index, const float* xyzw) { RecordEntry(__func__); }
void SetBone(void* state, uint32_t index, const void* bone) { RecordEntry(__func__); }
void SetHand(void* state, uint32_t index, const void* hand) { RecordEntry(__func__); }
void SetEyes(void* state, uint32_t index, const void* eyes) { RecordEntry(__func__); }

HostInput g_Input{
    RegisterLifecycleProvider,
    RegisterInputProvider,
    DeviceConnected,
    DeviceDisconnected,
    nullptr,
    TrackingOriginUpdated,
    nullptr,
    nullptr,
    SetDeviceName,
    SetDeviceCharacteristics,
    SetDeviceManufacturer,
    nullptr,
    Entry12,
    nullptr,
    AddCustomFeature,
    AddFeature,
    AddFeatureUsage,
    SetCustom,
    SetBoolean,
    SetDiscrete,
    SetAxis1D,
    SetAxis2D,
    SetAxis3D,
    SetRotation,
    SetBone,
    SetHand,
    SetEyes,
};

}  // namespace

HostInput* InputTable() { return &g_Input; }

}  // namespace veyrahost::detail
