// The meshing provider: the vendor meshing client, its settings and bounds,
// the scripting layer's handlers, and the asynchronous mesh pipeline that
// copies the vendor's block meshes into the block table (mesh_pipeline.cpp).
//
// Threads: the host's callbacks (GetMeshInfos, AcquireMesh) and the
// confidence export may come from different threads; each holds m_Lock for
// its whole run, which guards the client, the request handles, the block
// table and the pass's scratch arrays, and refuses (1 or null) when called
// back by a thread that holds it already (provider_lock.h). Start and
// Shutdown take m_Lock too, but call the handlers after releasing it; a pass
// calls them inside it.
// The settings exports may come from any thread, also from a handler inside
// a pass: they touch only the fields under m_SettingsLock, a leaf lock never
// held while calling the host or a handler (only the vendor's settings
// update runs under it, so that a client and its settings stay paired).
// m_Client is atomic so that Veyra_MeshingUpdateSettings can read it
// without m_Lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/host_interfaces.h"
#include "core/host_meshing_records.h"
#include "meshing/block_entry.h"
#include "meshing/meshing_handlers.h"
#include "meshing/meshing_vendor_records.h"
#include "platform/api_tables.h"
#include "platform/platform_types.h"

namespace veyra::meshing {

class MeshingProvider {
public:
    // Seconds of a steady clock; replaceable for tests.
    using Clock = double (*)();

    MeshingProvider(std::shared_ptr<platform::MeshingApi> api, HostMeshing* host);
    virtual ~MeshingProvider();
    MeshingProvider(const MeshingProvider&) = delete;
    MeshingProvider& operator=(const MeshingProvider&) = delete;

    // Initialize: MLMeshingInitSettings on the settings.
    void InitSettings();
    // Start: client creation; true also when a client exists already.
    bool TryStart();
    // Shutdown: client destruction under m_Lock, then both handlers emptied.
    // From then on the provider is inert: a caller that took it before
    // Shutdown unpublished it gets 1, null or false, and no client is made.
    void Shutdown();

    // Settings exports.
    void SetBounds(const MeshingBounds& bounds);
    void SetDensity(float density);
    void SetBatchSize(int32_t batchSize);
    void UpdateSettings(const MeshingSettings& settings);
    void SetHandlers(StartedHandler started, StoppedHandler stopped);

    // Pipeline (mesh_pipeline.cpp); each takes m_Lock. Statuses: 0 or 1.
    int32_t GetMeshInfos(void* output);
    int32_t AcquireMesh(const MeshId& id, void* output);
    // The block's confidence array and its length, or null when the block is
    // not in the table (count untouched).
    const float* AcquireConfidence(const MeshId& id, uint32_t* count);

    // State for tests and the demo; call only while no other thread runs a
    // pass.
    PlatformHandle Client() const { return m_Client.load(); }
    PlatformHandle InfoRequest() const { return m_InfoRequest; }
    PlatformHandle MeshRequestHandle() const { return m_MeshRequest; }
    uint32_t ReportCounter() const { return m_ReportCounter; }
    bool SettingsDirty();
    MeshingSettings Settings();
    MeshingBounds Bounds();
    BlockTable& Blocks() { return m_Blocks; }
    void SetClock(Clock clock) { m_Clock = clock; }

private:
    // Client creation and destruction without the handlers; the caller
    // holds m_Lock. True when a client was created or destroyed.
    bool TryCreateClient();
    bool DestroyClient();
    // The handlers, read under m_SettingsLock and called outside it.
    void CallStartedHandler();
    void CallStoppedHandler();

    // Steps of one pass (mesh_pipeline.cpp), in order; the caller holds
    // m_Lock.
    void CollectMeshInfo();
    void RecreateClientIfDirty();
    void SendBatch();
    void CollectMeshResult();
    void RequestMeshInfo();
    void CopyMeshResult(const MeshResult& result);
    int32_t Report(void* output);
    // No mesh-info or mesh request outstanding.
    bool IsIdle() const;

    std::shared_ptr<platform::MeshingApi> m_Api;
    HostMeshing* m_Host;
    std::atomic<PlatformHandle> m_Client{kInvalidPlatformHandle};
    PlatformHandle m_InfoRequest = kInvalidPlatformHandle;
    PlatformHandle m_MeshRequest = kInvalidPlatformHandle;
    MeshingSettings m_Settings{};
    MeshingBounds m_Bounds{};
    int32_t m_BatchSize = 0;
    uint32_t m_ReportCounter = 0;
    uint8_t m_SettingsDirty = 0;
    float m_Density = 1.0f;
    BlockTable m_Blocks;
    std::mutex m_Lock;
    bool m_ShutDown = false;  // under m_Lock
    StartedHandler m_StartedHandler = nullptr;
    StoppedHandler m_StoppedHandler = nullptr;

    std::mutex m_SettingsLock;
    Clock m_Clock;
    // Scratch of the pass, kept so that steady-state passes allocate nothing.
    struct PendingBlock {
        double lastRequestTime;
        MeshId id;
        BlockEntry* entry;
    };
    std::vector<PendingBlock> m_Pending;
    std::vector<BlockRequest> m_Batch;
    std::vector<MeshInfo> m_Report;
};

}  // namespace veyra::meshing
