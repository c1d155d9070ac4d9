// HostInput: connections, device definitions (features numbered in order of
// addition per definition) and every value set per device and feature. The
// definition and state handles the plug-in receives are the host's
// InputDevice records. A value is stored only for a connected device's
// described feature of its kind; its pose is checked, and stored as given.
#include <iterator>

#include "contract_values.h"
#include "host_state.h"

namespace veyrahost::detail {

namespace {

// An unchecked cast: use it only once WritableFeature has accepted the handle.
InputDevice* Device(void* handle) { return static_cast<InputDevice*>(handle); }

constexpr uint32_t kCustomFeature = 0;  // InputFeature::type of a custom feature

// The names are indexed by the type number, so their order must follow it: 3 gives "Axis1D", 9
// gives "Eyes", and 10 is past the end and gives "unknown".
const char* FeatureTypeName(uint32_t type) {
    static constexpr const char* kNames[] = {"custom", "Boolean",  "Discrete", "Axis1D", "Axis2D",
                                             "Axis3D", "Rotation", "Hand",     "Bone",   "Eyes"};
    return type < std::size(kNames) ? kNames[type] : "unknown";
}

// The host's device a state handle names, or null: the handles the plug-in
// gets are the host's own records.
InputDevice* KnownDevice(InputState& input, void* handle) {
    // Compares addresses only, so a stale or foreign handle is never dereferenced.
    for (auto& entry : input.devices) {
        if (entry.second.get() == handle) return entry.second.get();
    }
    return nullptr;
}

// The feature `index` of `device` when it may take a value of `type` (and,
// for a custom feature, of `size` bytes); otherwise reports why not and
// returns null.
const InputFeature* WritableFeature(HostSimulator::State& host, const char* entry, void* state,
                                    uint32_t index, uint32_t type, uint32_t size) {
    InputDevice* device = KnownDevice(host.input, state);
    // A disconnected device still takes values while a ReportDeviceState call for it is running,
    // which InputClient::Report counts in `reporting`. Without that, a device lost in the middle
    // of a report would cause violations for the rest of its values.
    if (device == nullptr || (!device->connected && device->reporting == 0)) {
        ReportViolation(host, ContractCheck::DisconnectedDevice, entry,
                        device == nullptr
                            ? Format("state handle %p is no device of the host", state)
                            : Format("device %u is not connected", device->id));
        return nullptr;
    }
    // Must come before the feature is read below; a device that is connected but not yet described
    // has no features, so every index fails here.
    if (index >= device->features.size()) {
        ReportViolation(host, ContractCheck::Feature, entry,
                        Format("device %u has no feature %u: its definition has %u", device->id,
                               index, static_cast<uint32_t>(device->features.size())));
        return nullptr;
    }
    const InputFeature& feature = device->features[index];
    if (feature.type != type) {
        ReportViolation(
            host, ContractCheck::Feature, entry,
            Format("feature %u (\"%s\") of device %u is %s, not %s", index, feature.name.c_str(),
                   device->id, FeatureTypeName(feature.type), FeatureTypeName(type)));
        return nullptr;
    }
    // Only custom features carry a size of their own. Typed ones are added with size 0, so
    // comparing theirs would refuse every value.
    if (type == kCustomFeature && feature.size != size) {
        ReportViolation(host, ContractCheck::Feature, entry,
                        Format("feature %u (\"%s\") of device %u is %u bytes, not %u", index,
                               feature.name.c_str(), device->id, feature.size, size));
        return nullptr;
    }
    return &feature;
}

// A bone reference of a bone or hand value: kNoBone or a Bone feature.
bool IsBoneReference(const InputDevice& device, uint32_t index) {
    // With features Bone, Bone, Hand, index 1 is accepted, while 2 (a hand) and 3 (past the end)
    // are not.
    return index == kNoBone ||
           (index < device.features.size() && device.features[index].type == kFeatureBone);
}

// Reports a value problem (from contract_values.h) of a written feature.
void ReportValue(HostSimulator::State& host, ContractCheck check, const char* entry, void* state,
                 uint32_t index, const std::string& problem) {
    // An empty problem means the value is sound, so callers can pass a check's result straight in.
    // Past this point the handle and index are used unchecked: WritableFeature must have accepted
    // both.
    if (problem.empty()) return;
    const InputDevice& device = *Device(state);
    ReportViolation(host, check, entry,
                    Format("feature %u (\"%s\") of device %u: %s", index,
                           device.features[index].name.c_str(), device.id, problem.c_str()));
}

// Checks a value set by the plug-in and stores it; `checkValue(host)` checks
// what the value holds once the feature is known to take it. Allocates
// nothing for a sound value of a described feature.
template <typename ValueCheck>
void Store(const char* entry, void* state, uint32_t index, uint32_t type, const void* bytes,
           uint32_t size, ValueCheck&& checkValue) {
    // The whole check and copy run under the host mutex, so `checkValue` must not call a host
    // entry.
    RecordEntry(entry, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        if (WritableFeature(host, entry, state, index, type, size) == nullptr) return;
        // Tested before `checkValue`, whose callers read through the same pointer.
        if (bytes == nullptr) {
            ReportValue(host, ContractCheck::Feature, entry, state, index, "no value: null");
            return;
        }
        // Only reports: a value with a bad pose or bone index is still stored below, so a reader
        // sees what the plug-in sent.
        checkValue(host);
        InputValue& value = Device(state)->values[index];
        ++value.sets;
        // Cut to the room an InputValue has, so a large custom feature cannot write past it;
        // `size` then holds the number of bytes kept.
        value.size = size < value.bytes.size() ? size : static_cast<uint32_t>(value.bytes.size());
        std::memcpy(value.bytes.data(), bytes, value.size);
    });
}

// For kinds whose content has no rule to check; the handle, index, type, size and null checks
// still apply.
void Store(const char* entry, void* state, uint32_t index, uint32_t type, const void* bytes,
           uint32_t size) {
    Store(entry, state, index, type, bytes, size, [](HostSimulator::State&) {});
}

// Building a std::string from a null pointer is undefined, so a null text becomes an empty one.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// Runs `define(host, device)` on the device a definition handle names; a
// handle that is none of the host's devices changes nothing.
template <typename Definition>
void Define(const char* entry, void* def, Definition&& define) {
    // The call is counted and its thread checked even when the handle turns out to be unknown.
    RecordEntry(entry, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        if (InputDevice* device = KnownDevice(host.input, def)) define(host, *device);
    });
}

// Numbers the feature in order of addition; 0xFFFFFFFF for a handle that is
// no device. A typed feature (AddFeature) must name a FeatureType.
uint32_t AddToDefinition(const char* entry, void* def, InputFeature feature, bool typed) {
    // Stays 0xFFFFFFFF when there is no active host or the handle is unknown, since `define` does
    // not run then.
    uint32_t index = 0xFFFFFFFFu;
    Define(entry, def, [&](HostSimulator::State& host, InputDevice& device) {
        // An unknown type is reported but the feature is still added, so the numbers of the
        // features after it do not shift. Custom features skip the test because their type, 0, is
        // outside the range.
        if (typed && (feature.type < kFeatureBoolean || feature.type > kFeatureEyes)) {
            ReportViolation(host, ContractCheck::Feature, entry,
                            Format("feature \"%s\" of device %u has unknown type %u",
                                   feature.name.c_str(), device.id, feature.type));
        }
        // The size before the addition is the new number: the first feature gets 0, the third gets
        // 2.
        index = static_cast<uint32_t>(device.features.size());
        device.features.push_back(std::move(feature));
        // Keeps `values` as long as `features`; Store and InputClient::Value use one index for
        // both.
        device.values.emplace_back();
    });
    return index;
}

int32_t RegisterLifecycleProvider(const char* plugin, const char* id, LifecycleProvider* provider) {
    return RegisterLifecycle(HostInterface::Input, plugin, id, provider);
}

// A record with an empty entry is refused: the engine could not drive it.
int32_t RegisterInputProvider(uint64_t handle, InputProviderCallbacks* callbacks) {
    // Remains 1 when there is no active host or the record is refused.
    int32_t status = 1;
    RecordEntry(__func__, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        // The entry name is spelled out because __func__ inside the lambda would name the lambda's
        // own function. The list holds the positions that must be filled; others, such as 6 to 10,
        // are not asked for here.
        if (!CheckRecordEntries(host, "RegisterInputProvider", "InputProviderCallbacks", callbacks,
                                {{1, "UpdateFrame"},
                                 {2, "DescribeDevice"},
                                 {3, "Entry3"},
                                 {4, "ReportDeviceState"},
                                 {5, "HandleDeviceCommand"},
                                 {11, "QueryOriginModes"},
                                 {12, "QueryOriginMode"},
                                 {13, "SetOriginMode"},
                                 {14, "Entry14"}})) {
            return;
        }
        // Keeps the pointer, not a copy of the record, and InputClient calls through it later, so
        // the plug-in must keep the record alive.
        host.providerRegistrations.push_back({HostInterface::Input, handle, callbacks});
        status = 0;
    });
    return status;
}

int32_t DeviceConnected(uint64_t handle, uint32_t id) {
    int32_t result = 1;
    RecordEntry(__func__, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        InputState& input = host.input;
        // Results are chosen per id, and ids past the end of the list succeed. With connect = {0,
        // 1}, id 0 connects, id 1 is refused with 1, and id 5 connects.
        result = id < input.results.connect.size() ? input.results.connect[id] : 0;
        if (result != 0) return;
        std::unique_ptr<InputDevice>& device = input.devices[id];
        // A reconnecting id reuses its record, so a handle from the earlier connection still names
        // the same device.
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
    RecordEntry(__func__, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        InputState& input = host.input;
        result = input.results.disconnect;
        // A refused disconnection leaves the device connected and adds nothing to the connection
        // list.
        if (result != 0) return;
        auto found = input.devices.find(id);
        // The record is kept, not erased: a running report may still hold its address, and its
        // last values stay readable.
        if (found != input.devices.end()) found->second->connected = false;
        // Noted even for an id that never connected, so the list shows every accepted call.
        input.connections.emplace_back('-', id);
    });
    return result;
}

int32_t TrackingOriginUpdated(uint64_t handle) {
    int32_t result = 1;
    RecordEntry(__func__, EntryThread::NotGraphics, [&](HostSimulator::State& host) {
        // Counted whatever result is returned, unlike connections, which are listed only when
        // accepted.
        ++host.input.originUpdates;
        result = host.input.results.originUpdated;
    });
    return result;
}

void SetDeviceName(void* def, const char* name) {
    Define(__func__, def,
           [&](HostSimulator::State&, InputDevice& device) { device.name = Text(name); });
}
void SetDeviceCharacteristics(void* def, uint32_t flags) {
    Define(__func__, def,
           [&](HostSimulator::State&, InputDevice& device) { device.characteristics = flags; });
}
void SetDeviceManufacturer(void* def, const char* manufacturer) {
    Define(__func__, def, [&](HostSimulator::State&, InputDevice& device) {
        device.manufacturer = Text(manufacturer);
    });
}
// Appends rather than replaces, so repeated calls are kept in order until the device is described
// again.
void Entry12(void* def, uint32_t value) {
    Define(__func__, def,
           [&](HostSimulator::State&, InputDevice& device) { device.entry12.push_back(value); });
}

// The size given here is the one each later SetCustom must match exactly. The feature starts
// without usages; AddFeatureUsage adds them.
uint32_t AddCustomFeature(void* def, const char* name, uint32_t size) {
    return AddToDefinition(__func__, def, InputFeature{Text(name), kCustomFeature, size, {}},
                           false);
}

// The size stays 0 because the type decides it. One usage is always recorded, an empty one when
// `usage` is null.
uint32_t AddFeature(void* def, const char* name, uint32_t type, const char* usage) {
    return AddToDefinition(__func__, def, InputFeature{Text(name), type, 0, {Text(usage)}}, true);
}

// Appends to the usages the feature already has; duplicates are kept. `index` is the number
// AddFeature or AddCustomFeature returned for this definition.
void AddFeatureUsage(void* def, uint32_t index, const char* usage) {
    Define(__func__, def, [&](HostSimulator::State& host, InputDevice& device) {
        if (index < device.features.size()) {
            device.features[index].usages.push_back(Text(usage));
            return;
        }
        ReportViolation(
            host, ContractCheck::Feature, "AddFeatureUsage",
            Format("usage \"%s\" for feature %u of device %u, whose definition "
                   "has %u",
                   Text(usage), index, device.id, static_cast<uint32_t>(device.features.size())));
    });
}

// A `size` other than the one declared is reported and the earlier value stays.
void SetCustom(void* state, uint32_t index, const void* bytes, uint32_t size) {
    Store(__func__, state, index, kCustomFeature, bytes, size);
}
// Passing the address of a parameter works here and in the setters below because Store copies the
// bytes before it returns.
void SetBoolean(void* state, uint32_t index, uint8_t value) {
    Store(__func__, state, index, kFeatureBoolean, &value, sizeof value);
}
void SetDiscrete(void* state, uint32_t index, uint32_t value) {
    Store(__func__, state, index, kFeatureDiscrete, &value, sizeof value);
}
void SetAxis1D(void* state, uint32_t index, float value) {
    Store(__func__, state, index, kFeatureAxis1D, &value, sizeof value);
}
void SetAxis2D(void* state, uint32_t index, Vec2 value) {
    Store(__func__, state, index, kFeatureAxis2D, &value, sizeof value);
}
// Three-component features are positions.
void SetAxis3D(void* state, uint32_t index, const float* xyz) {
    const char* const entry = __func__;  // not the lambda's own
    // The check reads three floats through `xyz`, which Store has already found to be non-null.
    Store(entry, state, index, kFeatureAxis3D, xyz, 3 * sizeof(float),
          [&](HostSimulator::State& host) {
              ReportValue(host, ContractCheck::Pose, entry, state, index, VectorProblem(xyz, 3));
          });
}
void SetRotation(void* state, uint32_t index, const float* xyzw) {
    const char* const entry = __func__;  // not the lambda's own
    Store(entry, state, index, kFeatureRotation, xyzw, 4 * sizeof(float),
          [&](HostSimulator::State& host) {
              ReportValue(host, ContractCheck::Pose, entry, state, index,
                          RotationProblem(xyzw, true));
          });
}
void SetBone(void* state, uint32_t index, const void* bone) {
    const char* const entry = __func__;  // not the lambda's own
    Store(entry, state, index, kFeatureBone, bone, sizeof(BoneValue),
          [&](HostSimulator::State& host) {
              BoneValue value;
              // Copied into a local first, because an untyped pointer promises nothing about
              // alignment.
              std::memcpy(&value, bone, sizeof value);
              // The parent and the pose are checked separately, so one bone can cause two reports.
              // A parent must already be in the definition, or be kNoBone for a bone without one.
              if (!IsBoneReference(*Device(state), value.parent)) {
                  ReportValue(host, ContractCheck::Feature, entry, state, index,
                              Format("parent %u is no bone feature", value.parent));
              }
              Pose pose;
              // The bone's position and rotation are moved into a Pose so that the shared pose
              // check can be used.
              std::memcpy(pose.position, value.position, sizeof pose.position);
              std::memcpy(pose.rotation, value.rotation, sizeof pose.rotation);
              ReportValue(host, ContractCheck::Pose, entry, state, index, PoseProblem(pose, true));
          });
}
void SetHand(void* state, uint32_t index, const void* hand) {
    const char* const entry = __func__;  // not the lambda's own
    Store(entry, state, index, kFeatureHand, hand, sizeof(HandValue),
          [&](HostSimulator::State& host) {
              HandValue value;
              std::memcpy(&value, hand, sizeof value);
              const InputDevice& device = *Device(state);
              bool sound = IsBoneReference(device, value.root);
              // Once one index fails, `sound` stays false and the rest are not looked up, so a
              // hand gives at most one report however many of its bones are wrong.
              for (uint32_t bone : value.bones) sound = sound && IsBoneReference(device, bone);
              if (!sound) {
                  ReportValue(host, ContractCheck::Feature, entry, state, index,
                              "a bone index is no bone feature");
              }
          });
}
void SetEyes(void* state, uint32_t index, const void* eyes) {
    const char* const entry = __func__;  // not the lambda's own
    Store(entry, state, index, kFeatureEyes, eyes, sizeof(EyesValue),
          [&](HostSimulator::State& host) {
              EyesValue value;
              std::memcpy(&value, eyes, sizeof value);
              // Each check runs only if those before it found nothing, so one call reports the
              // first problem in this order: left eye, right eye, fixation point.
              std::string problem = VectorProblem(value.leftPosition, 3);
              if (problem.empty()) problem = RotationProblem(value.leftRotation, true);
              if (problem.empty()) problem = VectorProblem(value.rightPosition, 3);
              if (problem.empty()) problem = RotationProblem(value.rightRotation, true);
              if (problem.empty()) problem = VectorProblem(value.fixationPoint, 3);
              ReportValue(host, ContractCheck::Pose, entry, state, index, problem);
          });
}

// Filled by position, so the order is the contract: counting from 0, Entry12 sits at 12 and
// AddCustomFeature at 14. The null slots (4, 6, 7, 11 and 13) hold those places; removing one
// would shift every later entry.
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

// The same static table on each call, so the pointer stays valid while the host library is loaded.
HostInput* InputTable() { return &g_Input; }

}  // namespace veyrahost::detail
