// The engine's input side: the devices the input provider connected, each
// device's definition as the provider described it (features numbered in
// order of addition), and every value the provider set per device and
// feature, so a reader sees exactly what the engine would. InputClient drives
// the provider the way the engine does.
//
// Threads: connections may arrive from any thread (the device's callback
// thread among them); the host mutex guards every record, and the
// accessors return copies. Drive InputClient from one thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "veyrahost/boundary/input_records.h"
#include "veyrahost/host_simulator.h"

namespace veyrahost {

struct InputFeature {
    std::string name;
    uint32_t type = 0;  // FeatureType; 0 for a custom feature
    uint32_t size = 0;  // bytes of a custom feature
    std::vector<std::string> usages;
};

struct InputValue {
    uint32_t sets = 0;  // how often the provider set it
    uint32_t size = 0;  // bytes of the last value
    std::array<uint8_t, 128> bytes{};

    template <typename T>
    T As() const {
        static_assert(sizeof(T) <= sizeof(bytes));
        T value{};
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }
};

struct InputDevice {
    uint32_t id = 0;
    bool connected = false;
    bool described = false;
    // State reports of this device in progress: a disconnection arriving
    // from another thread meanwhile takes effect for the device's values
    // once they return, as the engine applies connection changes between
    // its own calls.
    uint32_t reporting = 0;
    std::string manufacturer;
    std::string name;
    uint32_t characteristics = 0;
    std::vector<uint32_t> entry12;  // values passed to HostInput entry 12
    std::vector<InputFeature> features;
    std::vector<InputValue> values;  // one per feature

    int32_t Find(const std::string& feature) const;
};

// Results the host's input entries give, per test.
struct InputHostResults {
    std::array<int32_t, 8> connect{};  // DeviceConnected, by device id
    int32_t disconnect = 0;
    int32_t originUpdated = 0;
};

void SetInputHostResults(const HostSimulator& host, const InputHostResults& results);
// Connections in arrival order: ('+', id) connected, ('-', id) disconnected.
std::vector<std::pair<char, uint32_t>> InputConnections(const HostSimulator& host);
uint32_t InputOriginUpdates(const HostSimulator& host);

class InputClient {
public:
    explicit InputClient(const HostSimulator& host, uint64_t handle = 0x1D);
    ~InputClient();
    InputClient(const InputClient&) = delete;
    InputClient& operator=(const InputClient&) = delete;

    // The lifecycle as the engine drives it; Initialize finds the record the
    // provider registers.
    int32_t Initialize();
    int32_t Start();
    void Stop();
    void Shutdown();
    bool Registered() const { return m_Callbacks != nullptr; }

    // One engine frame: UpdateFrame(0), the description of each device
    // connected since, then the state report of every connected device
    // (update type 0), and the pre-render report (type 1) when asked.
    int32_t Frame(bool preRender = true);
    int32_t UpdateFrame(uint32_t type);
    // Describes connected devices not yet described.
    void DescribeNewDevices();
    // Describes one of them; 1 when `id` is no such device.
    int32_t Describe(uint32_t id);
    // Asks for the state of device `id`, connected or not.
    int32_t Report(uint32_t id, uint32_t type);
    int32_t Command(uint32_t code, uint32_t id, void* buffer, uint32_t size);

    std::vector<uint32_t> ConnectedDevices() const;
    // A copy of the device as the host holds it; id 0xFFFFFFFF when unknown.
    InputDevice Device(uint32_t id) const;
    InputValue Value(uint32_t id, const std::string& feature) const;

private:
    int32_t Report(uint32_t id, uint32_t type, bool onlyConnected);

    const HostSimulator& m_Host;
    uint64_t m_Handle;
    const LifecycleProvider* m_Lifecycle = nullptr;
    const InputProviderCallbacks* m_Callbacks = nullptr;
    bool m_Initialized = false;
};

}  // namespace veyrahost
