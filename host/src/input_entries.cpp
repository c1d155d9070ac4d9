// HostInput: connections, device definitions (features numbered in order of
// addition per definition) and every value set per device and feature. The
// definition and state handles the plug-in receives are the host's
// InputDevice records.
#include "host_state.h"

namespace veyrahost::detail {

namespace {

InputDevice* Device(void* handle) { return static_cast<InputDevice*>(handle); }

// Stores a value set by the plug-in; allocates nothing once described.
void Store(const char* entry, void* state, uint32_t index, const void* bytes, uint32_t size) {
    RecordEntry(entry, [&](HostSimulator::State&) {
        InputDevice* device = Device(state);
        if (device == nullptr || index >= device->values.size()) return;
        InputValue& value = device->values[index];
        ++value.sets;
        value.size = size < value.bytes.size() ? size : static_cast<uint32_t>(value.bytes.size());
        std::memcpy(value.bytes.data(), bytes, value.size);
    });
}

uint32_t AddToDefinition(const char* entry, void* def, InputFeature feature) {
    uint32_t index = 0xFFFFFFFFu;
    RecordEntry(entry, [&](HostSimulator::State&) {
        InputDevice* device = Device(def);
        if (device == nullptr) return;
        index = static_cast<uint32_t>(device->features.size());
        device->features.push_back(std::move(feature));
        device->values.emplace_back();
    });
    return index;
}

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
    int32_t result = 1;
    RecordEntry(__func__, [&](HostSimulator::State& host) {
        InputState& input = host.input;
        result = id < input.results.connect.size() ? input.results.connect[id] : 0;
        if (result != 0) return;
        std::unique_ptr<InputDevice>& device = input.devices[id];
        if (!device) device = std::make_unique<InputDevice>();
        device->id = id;
        device->connected = true;
        device->described = false;  // the engine describes it on its next frame
        input.connections.emplace_back('+', id);
    });
    return result;
}

int32_t DeviceDisconnected(uint64_t handle, uint32_t id) {
    int32_t result = 1;
    RecordEntry(__func__, [&](HostSimulator::State& host) {
        InputState& input = host.input;
        result = input.results.disconnect;
        if (result != 0) return;
        auto found = input.devices.find(id);
        if (found != input.devices.end()) found->second->connected = false;
        input.connections.emplace_back('-', id);
    });
    return result;
}

int32_t TrackingOriginUpdated(uint64_t handle) {
    int32_t result = 1;
    RecordEntry(__func__, [&](HostSimulator::State& host) {
        ++host.input.originUpdates;
        result = host.input.results.originUpdated;
    });
    return result;
}

void SetDeviceName(void* def, const char* name) {
    RecordEntry(__func__, [&](HostSimulator::State&) { Device(def)->name = name; });
}
void SetDeviceCharacteristics(void* def, uint32_t flags) {
    RecordEntry(__func__, [&](HostSimulator::State&) { Device(def)->characteristics = flags; });
}
void SetDeviceManufacturer(void* def, const char* manufacturer) {
    RecordEntry(__func__, [&](HostSimulator::State&) { Device(def)->manufacturer = manufacturer; });
}
void Entry12(void* def, uint32_t value) {
    RecordEntry(__func__, [&](HostSimulator::State&) { Device(def)->entry12.push_back(value); });
}

uint32_t AddCustomFeature(void* def, const char* name, uint32_t size) {
    return AddToDefinition(__func__, def, InputFeature{name, 0, size, {}});
}

uint32_t AddFeature(void* def, const char* name, uint32_t type, const char* usage) {
    return AddToDefinition(__func__, def, InputFeature{name, type, 0, {usage}});
}

void AddFeatureUsage(void* def, uint32_t index, const char* usage) {
    RecordEntry(__func__, [&](HostSimulator::State&) {
        InputDevice* device = Device(def);
        if (device != nullptr && index < device->features.size()) {
            device->features[index].usages.push_back(usage);
        }
    });
}

void SetCustom(void* state, uint32_t index, const void* bytes, uint32_t size) {
    Store(__func__, state, index, bytes, size);
}
void SetBoolean(void* state, uint32_t index, uint8_t value) {
    Store(__func__, state, index, &value, sizeof value);
}
void SetDiscrete(void* state, uint32_t index, uint32_t value) {
    Store(__func__, state, index, &value, sizeof value);
}
void SetAxis1D(void* state, uint32_t index, float value) {
    Store(__func__, state, index, &value, sizeof value);
}
void SetAxis2D(void* state, uint32_t index, Vec2 value) {
    Store(__func__, state, index, &value, sizeof value);
}
void SetAxis3D(void* state, uint32_t index, const float* xyz) {
    Store(__func__, state, index, xyz, 3 * sizeof(float));
}
void SetRotation(void* state, uint32_t index, const float* xyzw) {
    Store(__func__, state, index, xyzw, 4 * sizeof(float));
}
void SetBone(void* state, uint32_t index, const void* bone) {
    Store(__func__, state, index, bone, sizeof(BoneValue));
}
void SetHand(void* state, uint32_t index, const void* hand) {
    Store(__func__, state, index, hand, sizeof(HandValue));
}
void SetEyes(void* state, uint32_t index, const void* eyes) {
    Store(__func__, state, index, eyes, sizeof(EyesValue));
}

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
