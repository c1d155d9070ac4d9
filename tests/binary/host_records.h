// What the plug-in registered with the host simulator, looked up in its
// records: a provider's lifecycle record by subsystem id, and the callback
// record registered last through an interface.
#pragma once

#include "veyrahost/boundary/interfaces.h"
#include "veyrahost/host_simulator.h"

// Null when none was registered.
inline const veyrahost::LifecycleProvider* FindLifecycle(const veyrahost::HostSimulator& host,
                                                         const char* id) {
    for (const auto& registration : host.LifecycleRegistrations()) {
        if (registration.id == id) return registration.provider;
    }
    return nullptr;
}

template <typename Record>
const Record* LastRegistered(const veyrahost::HostSimulator& host, veyrahost::HostInterface via) {
    const Record* record = nullptr;
    for (const auto& registration : host.ProviderRegistrations()) {
        if (registration.via == via) record = static_cast<const Record*>(registration.callbacks);
    }
    return record;
}
