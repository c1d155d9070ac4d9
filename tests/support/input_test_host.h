// A host input interface for the input provider's unit tests: numbers each
// definition's features in order of addition, keeps every value set per
// device and feature in fixed storage (setting a value allocates nothing),
// and records connections and origin updates. Results of DeviceConnected,
// DeviceDisconnected and TrackingOriginUpdated can be chosen per test.
//
// One at a time: the entries reach the host constructed last. Threads:
// connections may arrive from the simulator's callback thread; they are
// guarded by one mutex. Definitions and values belong to the test thread.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/host_input_records.h"
#include "core/host_interfaces.h"

struct TestFeature {
    std::string name;
    uint32_t type;  // 0 for a custom feature
    uint32_t size;  // custom features only
    std::vector<std::string> usages;
};

struct TestDefinition {
    std::string manufacturer;
    std::string name;
    uint32_t characteristics = 0;
    std::vector<uint32_t> entry12;
    std::vector<TestFeature> features;
    // The definition-level calls in order: "manufacturer", "entry12",
    // "characteristics", "name".
    std::vector<std::string> calls;
    int32_t Find(const std::string& feature) const;
};

struct TestValue {
    uint32_t sets = 0;
    uint32_t size = 0;
    uint32_t stamp = 0;  // when it was last set: counts every value set by the host
    alignas(8) uint8_t bytes[128]{};

    template <typename T>
    T As() const {
        T value{};
        std::memcpy(&value, bytes, sizeof(T) < sizeof bytes ? sizeof(T) : sizeof bytes);
        return value;
    }
};

inline constexpr uint32_t kTestMaxFeatures = 64;

struct TestDeviceState {
    std::array<TestValue, kTestMaxFeatures> values{};
};

class InputTestHost {
public:
    InputTestHost();
    ~InputTestHost();
    InputTestHost(const InputTestHost&) = delete;
    InputTestHost& operator=(const InputTestHost&) = delete;

    HostInput* Interface();

    // The callback record the provider registered, or null.
    InputProviderCallbacks* Callbacks() const { return m_Callbacks; }
    uint64_t RegisteredHandle() const { return m_RegisteredHandle; }

    // Calls DescribeDevice into a fresh definition for `id`; its status.
    int32_t Describe(uint32_t id);
    const TestDefinition& Definition(uint32_t id) const { return m_Definitions[id]; }
    // Calls ReportDeviceState into the device's state; its status.
    int32_t Report(uint32_t id, uint32_t type);
    int32_t UpdateFrame(uint32_t type = 0);
    // The value of a device's feature by name (after Describe).
    const TestValue& Value(uint32_t id, const std::string& feature) const;
    void ClearValues();

    // Connections as the host saw them: ('+', id) or ('-', id).
    std::vector<std::pair<char, uint32_t>> Connections() const;
    void ClearConnections();
    uint32_t OriginUpdates() const { return m_OriginUpdates; }

    void SetConnectResult(uint32_t id, int32_t result);
    void SetDisconnectResult(int32_t result);
    void SetOriginResult(int32_t result) { m_OriginResult = result; }
    // Called from inside DeviceConnected after it succeeded, on the thread
    // that connected, as an engine that describes at once would.
    void SetOnConnected(std::function<void(uint32_t id)> hook) { m_OnConnected = std::move(hook); }

    // Entry implementations, reached through the static table.
    struct Entries;

private:
    friend struct Entries;
    InputProviderCallbacks* m_Callbacks = nullptr;
    uint64_t m_RegisteredHandle = 0;
    std::array<TestDefinition, 8> m_Definitions{};
    std::array<TestDeviceState, 8> m_States{};
    mutable std::mutex m_ConnectionMutex;
    std::vector<std::pair<char, uint32_t>> m_Connections;  // guarded by m_ConnectionMutex
    std::array<int32_t, 8> m_ConnectResult{};              // guarded by m_ConnectionMutex
    int32_t m_DisconnectResult = 0;                        // guarded by m_ConnectionMutex
    int32_t m_OriginResult = 0;
    std::function<void(uint32_t)> m_OnConnected;
    uint32_t m_OriginUpdates = 0;
};
