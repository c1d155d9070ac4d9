/*
 * Plays the engine's side of the input interface. The constructor picks up the plug-in's lifecycle
 * provider, and Initialize then finds the callback record that the update, describe, report and
 * command calls go through; without a record those calls return 1 or do nothing. Shared input
 * state is reached through WithInput under the host mutex, but plug-in callbacks run with the
 * mutex released, because the entries they call back take it themselves. Frame ties the steps
 * together: update, describe new devices, then ask each for its state.
 */
#include "veyrahost/call_observer.h"
#include "veyrahost/host_input.h"

#include "host_state.h"

namespace veyrahost {

namespace {

// The plain auto return type hands results back by value, so a list is copied while the mutex is
// still held. The mutex is not recursive: a body must not call a host entry or WithInput again.
template <typename Body>
auto WithInput(Body&& body) {
    std::lock_guard<std::mutex> guard(detail::HostMutex());
    HostSimulator::State* state = detail::ActiveHost();
    static InputState none;  // no active host: an empty record
    return body(state != nullptr ? state->input : none);
}

}  // namespace

// The result also indexes `values`, which grows in step with `features`. With duplicate names the
// first one wins.
int32_t InputDevice::Find(const std::string& feature) const {
    for (size_t i = 0; i < features.size(); ++i) {
        if (features[i].name == feature) return static_cast<int32_t>(i);
    }
    return -1;
}

void SetInputHostResults(const HostSimulator&, const InputHostResults& results) {
    WithInput([&](InputState& input) { input.results = results; });
}

// Accepted changes in call order, '+' for a connection and '-' for a disconnection; refused ones
// are not listed.
std::vector<std::pair<char, uint32_t>> InputConnections(const HostSimulator&) {
    return WithInput([](InputState& input) { return input.connections; });
}

uint32_t InputOriginUpdates(const HostSimulator&) {
    return WithInput([](InputState& input) { return input.originUpdates; });
}

InputClient::InputClient(const HostSimulator& host, uint64_t handle)
    : m_Host(host), m_Handle(handle) {
    // Only providers registered before this point are seen; the last match wins.
    for (const auto& registration : host.LifecycleRegistrations()) {
        if (registration.id == "MagicLeap-Input") m_Lifecycle = registration.provider;
    }
}

InputClient::~InputClient() {
    if (m_Initialized) Shutdown();
}

int32_t InputClient::Initialize() {
    if (m_Lifecycle == nullptr) return 1;
    const int32_t result = m_Lifecycle->Initialize(m_Handle, m_Lifecycle->userData);
    // Set whatever the result, so the destructor also shuts down a provider whose Initialize
    // failed.
    m_Initialized = true;
    // Looked up after the provider's Initialize, so a record registered during that call is found.
    // The last one registered wins.
    for (const auto& registration : m_Host.ProviderRegistrations()) {
        if (registration.via == HostInterface::Input) {
            m_Callbacks = static_cast<const InputProviderCallbacks*>(registration.callbacks);
        }
    }
    return result;
}

int32_t InputClient::Start() {
    return m_Lifecycle == nullptr ? 1 : m_Lifecycle->Start(m_Handle, m_Lifecycle->userData);
}

void InputClient::Stop() {
    if (m_Lifecycle != nullptr) m_Lifecycle->Stop(m_Handle, m_Lifecycle->userData);
}

void InputClient::Shutdown() {
    if (m_Lifecycle != nullptr) m_Lifecycle->Shutdown(m_Handle, m_Lifecycle->userData);
    m_Initialized = false;
    // Later calls then return 1 instead of reaching a provider that has been shut down.
    m_Callbacks = nullptr;
}

int32_t InputClient::UpdateFrame(uint32_t type) {
    if (m_Callbacks == nullptr) return 1;
    const ObservedCall observed(ProviderCallback::UpdateFrame);
    return m_Callbacks->UpdateFrame(m_Handle, m_Callbacks->userData, type);
}

void InputClient::DescribeNewDevices() {
    if (m_Callbacks == nullptr) return;
    const std::vector<uint32_t> fresh = WithInput([](InputState& input) {
        std::vector<uint32_t> ids;
        for (auto& entry : input.devices) {
            if (entry.second->connected && !entry.second->described) ids.push_back(entry.first);
        }
        return ids;
    });
    // Describe takes the host mutex itself, so the ids are collected first and described after it
    // is released.
    for (uint32_t id : fresh) Describe(id);
}

int32_t InputClient::Describe(uint32_t id) {
    if (m_Callbacks == nullptr) return 1;
    // Described outside the host mutex: the entries take it themselves.
    InputDevice* device = WithInput([id](InputState& input) -> InputDevice* {
        auto found = input.devices.find(id);
        if (found == input.devices.end() || !found->second->connected || found->second->described) {
            return nullptr;
        }
        InputDevice& fresh = *found->second;
        // Clears the features of an earlier connection, so numbering restarts at 0. Assigning in
        // place keeps the address, which the plug-in uses as its handle.
        fresh = InputDevice{};
        fresh.id = id;
        fresh.connected = true;
        fresh.described = true;
        return &fresh;
    });
    if (device == nullptr) return 1;
    const ObservedCall observed(ProviderCallback::DescribeDevice);
    return m_Callbacks->DescribeDevice(m_Handle, m_Callbacks->userData, id, device);
}

int32_t InputClient::Report(uint32_t id, uint32_t type) { return Report(id, type, false); }

int32_t InputClient::Report(uint32_t id, uint32_t type, bool onlyConnected) {
    if (m_Callbacks == nullptr) return 1;
    bool asked = true;
    // An id the host has no record of still reaches the callback, with a null state handle.
    InputDevice* device = WithInput([&](InputState& input) -> InputDevice* {
        auto found = input.devices.find(id);
        if (found == input.devices.end()) return nullptr;
        InputDevice* known = found->second.get();
        asked = known->connected || !onlyConnected;
        // While this count is above zero, WritableFeature accepts values even if the device
        // disconnects during the callback.
        if (known->connected) ++known->reporting;
        return known;
    });
    if (!asked) return 1;
    int32_t result = 1;
    {
        const ObservedCall observed(ProviderCallback::ReportDeviceState);
        result = m_Callbacks->ReportDeviceState(m_Handle, m_Callbacks->userData, id, type, device);
    }
    if (device != nullptr) {
        WithInput([&](InputState&) {
            if (device->reporting > 0) --device->reporting;
            return 0;
        });
    }
    return result;
}

// Returns only the result of UpdateFrame. The device list is taken again before the second round,
// since a report may have changed connections.
int32_t InputClient::Frame(bool preRender) {
    const int32_t result = UpdateFrame(0);
    DescribeNewDevices();
    // A device that went away since the list was taken is not asked for.
    for (uint32_t id : ConnectedDevices()) Report(id, 0, true);
    if (preRender) {
        for (uint32_t id : ConnectedDevices()) Report(id, 1, true);
    }
    return result;
}

int32_t InputClient::Command(uint32_t code, uint32_t id, void* buffer, uint32_t size) {
    if (m_Callbacks == nullptr) return 1;
    const ObservedCall observed(ProviderCallback::HandleDeviceCommand);
    return m_Callbacks->HandleDeviceCommand(m_Handle, m_Callbacks->userData, code, id, buffer,
                                            size);
}

std::vector<uint32_t> InputClient::ConnectedDevices() const {
    return WithInput([](InputState& input) {
        std::vector<uint32_t> ids;
        for (auto& entry : input.devices) {
            if (entry.second->connected && entry.second->described) ids.push_back(entry.first);
        }
        return ids;
    });
}

// A copy, also for a disconnected device, whose record is kept; an unknown id gives a device with
// id 0xFFFFFFFF.
InputDevice InputClient::Device(uint32_t id) const {
    return WithInput([id](InputState& input) {
        auto found = input.devices.find(id);
        if (found == input.devices.end()) {
            InputDevice none;
            none.id = 0xFFFFFFFFu;
            return none;
        }
        return *found->second;
    });
}

InputValue InputClient::Value(uint32_t id, const std::string& feature) const {
    return WithInput([&](InputState& input) {
        auto found = input.devices.find(id);
        if (found == input.devices.end()) return InputValue{};
        const int32_t index = found->second->Find(feature);
        return index < 0 ? InputValue{} : found->second->values[index];
    });
}

}  // namespace veyrahost
