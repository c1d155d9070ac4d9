#include "meshing/meshing_provider.h"

#include <chrono>
#include <cstring>
#include <utility>

namespace veyra::meshing {

namespace {

double SteadySeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

MeshingProvider::MeshingProvider(std::shared_ptr<platform::MeshingApi> api, HostMeshing* host)
    : m_Api(std::move(api)), m_Host(host), m_Clock(SteadySeconds) {}

// Shutdown releases the vendor resources; at library unload the vendor's
// own state may already be gone, so nothing is called here.
MeshingProvider::~MeshingProvider() = default;

void MeshingProvider::InitSettings() {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_Api->MLMeshingInitSettings(&m_Settings);
}

// Start and Shutdown call the handlers after m_Lock is released, so that a
// handler may use the confidence export there.
bool MeshingProvider::TryStart() {
    bool created;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_ShutDown) return false;
        if (m_Client.load() != kInvalidPlatformHandle) return true;
        created = TryCreateClient();
    }
    if (created) CallStartedHandler();
    return created;
}

void MeshingProvider::Shutdown() {
    bool destroyed;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        destroyed = DestroyClient();
        m_ShutDown = true;
    }
    if (destroyed) CallStoppedHandler();
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_StartedHandler = nullptr;
    m_StoppedHandler = nullptr;
}

// Client creation without the started handler, which the caller calls when
// a client was created.
// Settings updated on another thread while the vendor created the client
// found no client and were only stored; the new client is given them here.
bool MeshingProvider::TryCreateClient() {
    if (m_Client.load() != kInvalidPlatformHandle) return false;
    const MeshingSettings settings = Settings();
    PlatformHandle client = kInvalidPlatformHandle;
    if (m_Api->MLMeshingCreateClient(&client, &settings) != kPlatformOk) return false;
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_Client.store(client);
    if (std::memcmp(&m_Settings, &settings, sizeof settings) != 0) {
        m_Api->MLMeshingUpdateSettings(client, &m_Settings);
    }
    return true;
}

// Client destruction: the outstanding requests freed, then the client. The
// caller calls the stopped handler when a client was destroyed.
bool MeshingProvider::DestroyClient() {
    PlatformHandle client = m_Client.load();
    if (client == kInvalidPlatformHandle) return false;
    if (m_InfoRequest != kInvalidPlatformHandle) {
        m_Api->MLMeshingFreeResource(client, &m_InfoRequest);
        m_InfoRequest = kInvalidPlatformHandle;
    }
    if (m_MeshRequest != kInvalidPlatformHandle) {
        m_Api->MLMeshingFreeResource(client, &m_MeshRequest);
        m_MeshRequest = kInvalidPlatformHandle;
    }
    m_Api->MLMeshingDestroyClient(&client);
    m_Client.store(kInvalidPlatformHandle);
    return true;
}

void MeshingProvider::CallStartedHandler() {
    MeshingSettings settings;
    StartedHandler started;
    {
        std::lock_guard<std::mutex> guard(m_SettingsLock);
        settings = m_Settings;
        started = m_StartedHandler;
    }
    if (started != nullptr) {
        started((settings.flags & kMeshingFlagPointCloud) != 0 ? kStartedPointClouds
                                                               : kStartedMeshes);
    }
}

void MeshingProvider::CallStoppedHandler() {
    StoppedHandler stopped;
    {
        std::lock_guard<std::mutex> guard(m_SettingsLock);
        stopped = m_StoppedHandler;
    }
    if (stopped != nullptr) stopped();
}

void MeshingProvider::SetBounds(const MeshingBounds& bounds) {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_Bounds = bounds;
}

void MeshingProvider::SetDensity(float density) {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_Density = density;
    m_SettingsDirty = 1;
}

void MeshingProvider::SetBatchSize(int32_t batchSize) {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_BatchSize = batchSize;
}

// The settings, the client they go to and the vendor's update are taken
// under one hold of m_SettingsLock, which client creation takes to publish
// its client: an update either reaches the new client or is found by the
// creation. A client being destroyed meanwhile at worst rejects it.
void MeshingProvider::UpdateSettings(const MeshingSettings& settings) {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_Settings = settings;
    const PlatformHandle client = m_Client.load();
    if (client == kInvalidPlatformHandle) return;
    m_Api->MLMeshingUpdateSettings(client, &m_Settings);
    m_SettingsDirty = 1;
}

void MeshingProvider::SetHandlers(StartedHandler started, StoppedHandler stopped) {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_StartedHandler = started;
    m_StoppedHandler = stopped;
}

bool MeshingProvider::SettingsDirty() {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    return m_SettingsDirty != 0;
}

MeshingSettings MeshingProvider::Settings() {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    return m_Settings;
}

MeshingBounds MeshingProvider::Bounds() {
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    return m_Bounds;
}

}  // namespace veyra::meshing
