/*
 * Plays the engine's side of the input interface. The provider under test receives g_Table, whose
 * static entries reach the current InputTestHost through g_Host or write through the opaque
 * definition and state pointers they are handed. Describe, Report and UpdateFrame drive the other
 * direction: they call the callbacks the provider registered and pass in this host's own storage,
 * which the provider fills through the table. Registration therefore has to come first, and
 * Describe has to precede Value, which finds features by the names recorded there.
 */
#include "support/input_test_host.h"

#include <atomic>
#include <stdexcept>

namespace {

// The table's functions carry no host argument, so this pointer stands in for one. While it is
// null, the registration, connection and origin entries return 1.
InputTestHost* g_Host = nullptr;
// Shared by all hosts and not reset with them, so stamps are good for comparing order, not for
// exact values. The first stamp is 1, which leaves 0 for a slot that was not set.
std::atomic<uint32_t> g_Stamp{0};
const TestValue kNoValue{};

TestDefinition* Def(void* def) { return static_cast<TestDefinition*>(def); }
// Values sit at the index their feature received when it was added. A null state or an index of 64
// or more gives null, and the callers then drop the value silently.
TestValue* Slot(void* state, uint32_t index) {
    if (state == nullptr || index >= kTestMaxFeatures) return nullptr;
    return &static_cast<TestDeviceState*>(state)->values[index];
}

// Copies raw bytes that TestValue::As reads back, so T must be trivially copyable and no larger
// than the slot's 128 bytes. Setting the same value again still raises the set count and the
// stamp.
template <typename T>
void Store(void* state, uint32_t index, const T& value, uint32_t size = sizeof(T)) {
    if (TestValue* slot = Slot(state, index)) {
        ++slot->sets;
        slot->size = size;
        slot->stamp = ++g_Stamp;
        std::memcpy(slot->bytes, &value, size);
    }
}

}  // namespace

int32_t TestDefinition::Find(const std::string& feature) const {
    for (size_t i = 0; i < features.size(); ++i) {
        // With duplicate names the first feature added is the one found.
        if (features[i].name == feature) return static_cast<int32_t>(i);
    }
    return -1;
}

// Nested in the host and its friend, so these static functions can reach its private members.
struct InputTestHost::Entries {
    static int32_t RegisterLifecycle(const char*, const char*, LifecycleProvider*) { return 0; }
    static int32_t RegisterInputProvider(uint64_t handle, InputProviderCallbacks* callbacks) {
        if (g_Host == nullptr) return 1;
        g_Host->m_RegisteredHandle = handle;
        // Keeps the provider's pointer, not a copy, so the record must stay alive for as long as
        // the host calls through it.
        g_Host->m_Callbacks = callbacks;
        return 0;
    }
    static int32_t DeviceConnected(uint64_t, uint32_t id) {
        if (g_Host == nullptr) return 1;
        int32_t result = 0;
        {
            std::lock_guard<std::mutex> guard(g_Host->m_ConnectionMutex);
            // Only ids 0 to 7 have a chosen result; id 9, for example, succeeds. A refused
            // connection is not recorded.
            result = id < 8 ? g_Host->m_ConnectResult[id] : 0;
            if (result == 0) g_Host->m_Connections.emplace_back('+', id);
        }
        // Runs after the lock is released, because the hook may call Connections() or another
        // method that takes the same non-recursive mutex. The hook itself is read without the
        // lock, so set it before connections can arrive.
        if (result == 0 && g_Host->m_OnConnected) g_Host->m_OnConnected(id);
        return result;
    }
    static int32_t DeviceDisconnected(uint64_t, uint32_t id) {
        if (g_Host == nullptr) return 1;
        std::lock_guard<std::mutex> guard(g_Host->m_ConnectionMutex);
        if (g_Host->m_DisconnectResult == 0) g_Host->m_Connections.emplace_back('-', id);
        return g_Host->m_DisconnectResult;
    }
    static int32_t TrackingOriginUpdated(uint64_t) {
        if (g_Host == nullptr) return 1;
        // Counted even when the chosen result is a failure, unlike connections.
        ++g_Host->m_OriginUpdates;
        return g_Host->m_OriginResult;
    }
    static void SetDeviceName(void* def, const char* name) {
        Def(def)->name = name;
        Def(def)->calls.push_back("name");
    }
    static void SetDeviceCharacteristics(void* def, uint32_t flags) {
        Def(def)->characteristics = flags;
        Def(def)->calls.push_back("characteristics");
    }
    static void SetDeviceManufacturer(void* def, const char* name) {
        Def(def)->manufacturer = name;
        Def(def)->calls.push_back("manufacturer");
    }
    static void Entry12(void* def, uint32_t value) {
        Def(def)->entry12.push_back(value);
        Def(def)->calls.push_back("entry12");
    }
    static uint32_t AddCustomFeature(void* def, const char* name, uint32_t size) {
        Def(def)->features.push_back({name, 0, size, {}});
        // The index is the position in the list, shared with AddFeature: the third feature of
        // either kind gets 2. SetCustom and the other setters use it to choose the slot.
        return static_cast<uint32_t>(Def(def)->features.size() - 1);
    }
    static uint32_t AddFeature(void* def, const char* name, uint32_t type, const char* usage) {
        Def(def)->features.push_back({name, type, 0, {usage}});
        return static_cast<uint32_t>(Def(def)->features.size() - 1);
    }
    static void AddFeatureUsage(void* def, uint32_t index, const char* usage) {
        // Throws std::out_of_range for an index that no add call returned.
        Def(def)->features.at(index).usages.push_back(usage);
    }
    static void SetCustom(void* state, uint32_t index, const void* bytes, uint32_t size) {
        // An oversized value is dropped whole, not cut: 128 bytes are stored, while 129 leave the
        // slot and its set count unchanged.
        if (TestValue* slot = Slot(state, index); slot != nullptr && size <= sizeof slot->bytes) {
            ++slot->sets;
            slot->size = size;
            slot->stamp = ++g_Stamp;
            std::memcpy(slot->bytes, bytes, size);
        }
    }
    static void SetBoolean(void* state, uint32_t index, uint8_t value) {
        Store(state, index, value);
    }
    static void SetDiscrete(void* state, uint32_t index, uint32_t value) {
        Store(state, index, value);
    }
    static void SetAxis1D(void* state, uint32_t index, float value) { Store(state, index, value); }
    static void SetAxis2D(void* state, uint32_t index, Vec2 value) { Store(state, index, value); }
    static void SetAxis3D(void* state, uint32_t index, const float* xyz) {
        // Copied into an array so that Store deduces float[3] and stores 12 bytes; passing xyz
        // itself would store the pointer.
        float value[3] = {xyz[0], xyz[1], xyz[2]};
        Store(state, index, value);
    }
    static void SetRotation(void* state, uint32_t index, const float* xyzw) {
        float value[4] = {xyzw[0], xyzw[1], xyzw[2], xyzw[3]};
        Store(state, index, value);
    }
    static void SetBone(void* state, uint32_t index, const void* bone) {
        // The interface passes these records as untyped pointers; the cast relies on the provider
        // using the same record layout.
        Store(state, index, *static_cast<const BoneValue*>(bone));
    }
    static void SetHand(void* state, uint32_t index, const void* hand) {
        Store(state, index, *static_cast<const HandValue*>(hand));
    }
    static void SetEyes(void* state, uint32_t index, const void* eyes) {
        Store(state, index, *static_cast<const EyesValue*>(eyes));
    }
};

namespace {

using E = InputTestHost::Entries;
// Initialized by position, so the order must follow the members of HostInput. The null slots are
// entries this host does not implement, and calling one would go through a null pointer.
HostInput g_Table{
    E::RegisterLifecycle,
    E::RegisterInputProvider,
    E::DeviceConnected,
    E::DeviceDisconnected,
    nullptr,
    E::TrackingOriginUpdated,
    nullptr,
    nullptr,
    E::SetDeviceName,
    E::SetDeviceCharacteristics,
    E::SetDeviceManufacturer,
    nullptr,
    E::Entry12,
    nullptr,
    E::AddCustomFeature,
    E::AddFeature,
    E::AddFeatureUsage,
    E::SetCustom,
    E::SetBoolean,
    E::SetDiscrete,
    E::SetAxis1D,
    E::SetAxis2D,
    E::SetAxis3D,
    E::SetRotation,
    E::SetBone,
    E::SetHand,
    E::SetEyes,
};

}  // namespace

InputTestHost::InputTestHost() { g_Host = this; }

InputTestHost::~InputTestHost() {
    // If a second host was constructed meanwhile, it keeps its place when the first one goes.
    if (g_Host == this) g_Host = nullptr;
}

HostInput* InputTestHost::Interface() { return &g_Table; }

int32_t InputTestHost::Describe(uint32_t id) {
    // Cleared first because the provider's calls append: describing twice would otherwise double
    // the features. An id of 8 or more throws.
    m_Definitions.at(id) = TestDefinition{};
    return m_Callbacks->DescribeDevice(m_RegisteredHandle, m_Callbacks->userData, id,
                                       &m_Definitions.at(id));
}

int32_t InputTestHost::Report(uint32_t id, uint32_t type) {
    // The state is not cleared between reports, so a feature the provider skips keeps its earlier
    // value and stamp. Call ClearValues to tell the two apart.
    return m_Callbacks->ReportDeviceState(m_RegisteredHandle, m_Callbacks->userData, id, type,
                                          &m_States.at(id));
}

int32_t InputTestHost::UpdateFrame(uint32_t type) {
    return m_Callbacks->UpdateFrame(m_RegisteredHandle, m_Callbacks->userData, type);
}

const TestValue& InputTestHost::Value(uint32_t id, const std::string& feature) const {
    int32_t index = m_Definitions.at(id).Find(feature);
    // Throwing makes a misspelt name fail the test instead of reading some other slot.
    if (index < 0) throw std::out_of_range("no feature " + feature);
    return m_States.at(id).values.at(index);
}

void InputTestHost::ClearValues() {
    for (TestDeviceState& state : m_States) state = TestDeviceState{};
}

std::vector<std::pair<char, uint32_t>> InputTestHost::Connections() const {
    std::lock_guard<std::mutex> guard(m_ConnectionMutex);
    // Returns a copy made under the lock, so the test can inspect it while further connections
    // arrive.
    return m_Connections;
}

void InputTestHost::ClearConnections() {
    std::lock_guard<std::mutex> guard(m_ConnectionMutex);
    m_Connections.clear();
}

void InputTestHost::SetConnectResult(uint32_t id, int32_t result) {
    std::lock_guard<std::mutex> guard(m_ConnectionMutex);
    // Throws for an id of 8 or more, for which DeviceConnected has no chosen result.
    m_ConnectResult.at(id) = result;
}

void InputTestHost::SetDisconnectResult(int32_t result) {
    std::lock_guard<std::mutex> guard(m_ConnectionMutex);
    m_DisconnectResult = result;
}
