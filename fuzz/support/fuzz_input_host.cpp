// The fuzz host's input interface: device definitions number their features
// in order of addition, as the engine's do, and every value the plug-in sets
// must name a feature of the device's definition, of the setter's type (a
// custom feature: of its declared size); bones and hands must name bone
// features.
#include <cstring>
#include <map>
#include <vector>

#include "fuzz_host.h"
#include "fuzz_host_tables.h"
#include "fuzz_input.h"

namespace fuzzhost {
namespace {

// Must stay outside the range kFeatureBoolean to kFeatureEyes, so that Check can tell a custom
// feature from a typed one by its type alone.
constexpr uint32_t kCustom = 0;

struct Feature {
    uint32_t type;  // a FeatureType, or kCustom
    uint32_t size;  // custom features only
};

struct Definition {
    std::vector<Feature> features;
};

// The flags move separately: a connection sets connected and clears described, a successful
// Describe sets described, and Report insists on described. A disconnection resets all three
// members.
struct Device {
    bool connected = false;
    bool described = false;
    Definition definition;
};

// What ReportDeviceState writes into: the device's definition.
struct DeviceState {
    uint32_t id;
    // Borrowed from the entry in g_Devices for the length of one ReportDeviceState call. Map
    // entries stay where they are when others are added.
    const Definition* definition;
};

LifecycleProvider* g_Record = nullptr;
InputProviderCallbacks* g_Callbacks = nullptr;
std::map<uint32_t, Device> g_Devices;
// The ids whose entry in g_Devices has connected set, kept as a set for ConnectedDevices. The
// connect and disconnect entries must change both together.
std::set<uint32_t> g_Connected;

void CheckHandle(uint64_t handle) {
    FUZZ_CHECK(handle == kSubsystemHandle, "an input entry with subsystem handle %llx",
               static_cast<unsigned long long>(handle));
}

void ReadText(const char* text, const char* what) {
    FUZZ_CHECK(text != nullptr, "%s is null", what);
    ReadAll(text, std::strlen(text));
}

Definition& Def(void* def) {
    FUZZ_CHECK(def != nullptr, "a definition entry without its definition");
    return *static_cast<Definition*>(def);
}

// The returned index is the feature's position in the vector: the first gets 0, the third 2. Check
// looks features up by it, so they may only be appended, never removed or reordered.
uint32_t Add(void* def, Feature feature) {
    Definition& definition = Def(def);
    definition.features.push_back(feature);
    return static_cast<uint32_t>(definition.features.size() - 1);
}

// The bounds test has to come before the type test, which reads features[index]. With three
// features index 2 passes and index 3 fails the run. The feature is returned so that the custom
// setter can compare its declared size.
const Feature& Check(void* state, uint32_t index, uint32_t type) {
    FUZZ_CHECK(state != nullptr, "a state entry without its state");
    const DeviceState& device = *static_cast<const DeviceState*>(state);
    const std::vector<Feature>& features = device.definition->features;
    FUZZ_CHECK(index < features.size(), "device %u: value for feature %u of %zu", device.id, index,
               features.size());
    FUZZ_CHECK(features[index].type == type, "device %u: feature %u of type %u set as type %u",
               device.id, index, features[index].type, type);
    return features[index];
}

// kNoBone stands for an absent bone and passes without a lookup. Any other index must name a bone
// feature of this device, though that bone need not have been set in this report.
void CheckBone(void* state, uint32_t index) {
    if (index == kNoBone) return;
    Check(state, index, kFeatureBone);
}

// Reads the value the plug-in points to, all of it.
void Set(void* state, uint32_t index, uint32_t type, const void* value, size_t size) {
    Check(state, index, type);
    FUZZ_CHECK(value != nullptr, "feature %u set from null", index);
    ReadAll(value, size);
}

HostInput g_Input{
    [](const char*, const char*, LifecycleProvider* record) {
        g_Record = record;
        return 0;
    },
    [](uint64_t handle, InputProviderCallbacks* callbacks) {
        CheckHandle(handle);
        g_Callbacks = callbacks;
        return 0;
    },
    [](uint64_t handle, uint32_t id) {
        CheckHandle(handle);
        // operator[] creates an entry for an unknown id with connected false, so a first
        // connection passes the check below. A refused one leaves it false, and the plug-in may
        // try again.
        Device& device = g_Devices[id];
        FUZZ_CHECK(!device.connected, "device %u connected twice", id);
        if (Status() != 0) return 1;
        // Starts with an empty definition, so a device that comes back must be described anew
        // before it is reported. connected has to be set before the possible Describe below, which
        // fails the run for an unconnected device.
        device = Device{true, false, {}};
        g_Connected.insert(id);
        // Some engines describe a device from inside DeviceConnected.
        if (Input().OneIn(8)) Describe(id);
        return 0;
    },
    // A refused disconnection drops the device all the same: the plug-in may
    // forget it then (Stop does), and connect it again later.
    [](uint64_t handle, uint32_t id) {
        CheckHandle(handle);
        // Reset in place, not erased: a report in progress may still point at this entry's
        // definition. If the plug-in disconnects the device it is reporting, later values meet an
        // empty definition and fail the index check.
        g_Devices[id] = Device{};
        g_Connected.erase(id);
        return Status();
    },
    nullptr,
    [](uint64_t handle) {
        CheckHandle(handle);
        return Status();
    },
    nullptr,
    nullptr,
    [](void* def, const char* name) {
        Def(def);
        ReadText(name, "a device name");
    },
    [](void* def, uint32_t) { Def(def); },
    [](void* def, const char* manufacturer) {
        Def(def);
        ReadText(manufacturer, "a manufacturer");
    },
    nullptr,
    [](void* def, uint32_t) { Def(def); },
    nullptr,
    [](void* def, const char* name, uint32_t size) {
        ReadText(name, "a feature name");
        return Add(def, {kCustom, size});
    },
    [](void* def, const char* name, uint32_t type, const char* usage) {
        ReadText(name, "a feature name");
        ReadText(usage, "a usage name");
        FUZZ_CHECK(type >= kFeatureBoolean && type <= kFeatureEyes, "feature type %u", type);
        return Add(def, {type, 0});
    },
    [](void* def, uint32_t index, const char* usage) {
        // A usage can only be added to a feature that already has its index, so the feature must
        // be added first.
        FUZZ_CHECK(index < Def(def).features.size(), "usage for feature %u of %zu", index,
                   Def(def).features.size());
        ReadText(usage, "a usage name");
    },
    [](void* state, uint32_t index, const void* bytes, uint32_t size) {
        const Feature& feature = Check(state, index, kCustom);
        // The size is compared before Set reads the bytes: a feature declared with 12 bytes and
        // set with 16 fails here, not in the read.
        FUZZ_CHECK(size == feature.size, "custom feature %u of %u bytes set with %u", index,
                   feature.size, size);
        Set(state, index, kCustom, bytes, size);
    },
    [](void* state, uint32_t index, uint8_t value) {
        Check(state, index, kFeatureBoolean);
        FUZZ_CHECK(value <= 1, "boolean feature %u set to %u", index, value);
    },
    [](void* state, uint32_t index, uint32_t) { Check(state, index, kFeatureDiscrete); },
    [](void* state, uint32_t index, float) { Check(state, index, kFeatureAxis1D); },
    [](void* state, uint32_t index, Vec2) { Check(state, index, kFeatureAxis2D); },
    [](void* state, uint32_t index, const float* xyz) {
        Set(state, index, kFeatureAxis3D, xyz, 3 * sizeof(float));
    },
    [](void* state, uint32_t index, const float* xyzw) {
        Set(state, index, kFeatureRotation, xyzw, 4 * sizeof(float));
    },
    [](void* state, uint32_t index, const void* bone) {
        // Set must come first: it rejects a null bone and reads the whole record before parent is
        // taken from it.
        Set(state, index, kFeatureBone, bone, sizeof(BoneValue));
        CheckBone(state, static_cast<const BoneValue*>(bone)->parent);
    },
    [](void* state, uint32_t index, const void* hand) {
        const auto* value = static_cast<const HandValue*>(hand);
        // The cast above reads nothing; Set checks for null and reads the record before root and
        // the bones are looked at.
        Set(state, index, kFeatureHand, value, sizeof(HandValue));
        CheckBone(state, value->root);
        for (uint32_t bone : value->bones) CheckBone(state, bone);
    },
    [](void* state, uint32_t index, const void* eyes) {
        Set(state, index, kFeatureEyes, eyes, sizeof(EyesValue));
    },
};

}  // namespace

HostInput* InputTable() { return &g_Input; }
LifecycleProvider*& InputRecord() { return g_Record; }

// g_Record survives, as the plug-in registers it only while loading. The callbacks do not, so each
// run has to register its provider again.
void ResetInput() {
    g_Callbacks = nullptr;
    g_Devices.clear();
    g_Connected.clear();
}

InputProviderCallbacks* InputCallbacks() { return g_Callbacks; }
const std::set<uint32_t>& ConnectedDevices() { return g_Connected; }

int32_t Describe(uint32_t id) {
    // Without a registered provider this answers like a refusal, and the device stays undescribed.
    if (g_Callbacks == nullptr) return 1;
    Device& device = g_Devices[id];
    FUZZ_CHECK(device.connected, "describing device %u, which is not connected", id);
    // Filled as a local, so that a failed DescribeDevice leaves the device's earlier definition
    // untouched and its half-built one is dropped.
    Definition definition;
    const int32_t status =
        g_Callbacks->DescribeDevice(kSubsystemHandle, g_Callbacks->userData, id, &definition);
    if (status == 0) {
        device.definition = std::move(definition);
        device.described = true;
    }
    return status;
}

int32_t Report(uint32_t id, uint32_t type) {
    const Device& device = g_Devices[id];
    // This also covers g_Callbacks, which is not tested below: only Describe sets described, and
    // it needs registered callbacks to do so.
    FUZZ_CHECK(device.described, "reporting device %u, which is not described", id);
    DeviceState state{id, &device.definition};
    return g_Callbacks->ReportDeviceState(kSubsystemHandle, g_Callbacks->userData, id, type,
                                          &state);
}

void ReportConnectedDevices(uint32_t type) {
    // A copy: a report may connect or disconnect devices.
    const std::set<uint32_t> connected = g_Connected;
    for (uint32_t id : connected) {
        // Looked up again, because an earlier report in this loop may have dropped the device.
        // With 1, 2 and 3 copied, if reporting 1 disconnects 2 and connects 4, then 2 is skipped
        // and 4 waits for the next call.
        if (!g_Devices[id].connected) continue;
        // A device already described is not described again. One whose description is refused goes
        // unreported this time and is tried again at the next call.
        if (!g_Devices[id].described && Describe(id) != 0) continue;
        Report(id, type);
    }
}

}  // namespace fuzzhost
