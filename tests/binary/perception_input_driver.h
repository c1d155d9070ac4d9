// Drives the loaded plug-in's input provider as the engine does, so that its
// update takes the snapshot of each frame: Initialize and Start on creation,
// Stop and Shutdown on destruction.
#pragma once

#include <cstdint>

#include "veyrahost/host_simulator.h"

class InputDriver {
public:
    explicit InputDriver(const veyrahost::HostSimulator& host) {
        for (const auto& registration : host.LifecycleRegistrations()) {
            if (registration.id == "MagicLeap-Input") m_Lifecycle = registration.provider;
        }
        if (m_Lifecycle == nullptr ||
            m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData) != 0) {
            return;
        }
        for (const auto& registration : host.ProviderRegistrations()) {
            if (registration.via == veyrahost::HostInterface::Input) {
                m_Callbacks = static_cast<const CallbacksHead*>(registration.callbacks);
            }
        }
        m_Started = m_Callbacks != nullptr && m_Callbacks->UpdateFrame != nullptr &&
                    m_Lifecycle->Start(kHandle, m_Lifecycle->userData) == 0;
    }
    ~InputDriver() {
        if (m_Lifecycle == nullptr) return;
        m_Lifecycle->Stop(kHandle, m_Lifecycle->userData);
        m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    }
    InputDriver(const InputDriver&) = delete;
    InputDriver& operator=(const InputDriver&) = delete;

    // Initialized, registered its callbacks and started.
    bool Started() const { return m_Started; }
    // One input update of type 0: the next frame's snapshot.
    void Update() const { m_Callbacks->UpdateFrame(kHandle, m_Callbacks->userData, 0); }

private:
    static constexpr uint64_t kHandle = 0x1D;

    // The first two entries of the record the input provider registers.
    struct CallbacksHead {
        void* userData;
        int32_t (*UpdateFrame)(uint64_t handle, void* userData, uint32_t type);
    };

    const veyrahost::LifecycleProvider* m_Lifecycle = nullptr;
    const CallbacksHead* m_Callbacks = nullptr;
    bool m_Started = false;
};
