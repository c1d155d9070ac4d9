// One GetMeshInfos pass. GetMeshInfos holds m_Lock for its whole run; the
// steps it calls assume it is held.
#include <algorithm>
#include <cstring>

#include "core/host.h"
#include "meshing/level_of_detail.h"
#include "meshing/meshing_provider.h"
#include "meshing/provider_lock.h"

namespace veyra::meshing {

namespace {

// Frees a vendor request when the step that read its result ends, also when
// the copy throws; the handle is left at no handle.
class RequestRelease {
public:
    RequestRelease(platform::MeshingApi& api, PlatformHandle client, PlatformHandle& request)
        : m_Api(api), m_Client(client), m_Request(request) {}
    ~RequestRelease() {
        m_Api.MLMeshingFreeResource(m_Client, &m_Request);
        m_Request = kInvalidPlatformHandle;
    }
    RequestRelease(const RequestRelease&) = delete;
    RequestRelease& operator=(const RequestRelease&) = delete;

private:
    platform::MeshingApi& m_Api;
    PlatformHandle m_Client;
    PlatformHandle& m_Request;
};

const char* FaultText(BlockMeshFault fault) {
    switch (fault) {
        case kNegativeVertexCount: return "negative vertex count";
        case kNullVertices: return "null vertex array";
        case kNullIndices: return "null index array";
        case kPointCloudTooLarge: return "point cloud of more than 65536 vertices";
        case kIndexOutOfRange: return "index past the vertex count";
        default: return "valid";
    }
}

unsigned long long High(const MeshId& id) { return id.first; }
unsigned long long Low(const MeshId& id) { return id.second; }

}  // namespace

int32_t MeshingProvider::GetMeshInfos(void* output) {
    const ProviderLock lock(m_Lock);
    if (!lock.Acquired()) return 1;  // called back from inside a pass or AcquireMesh
    if (m_ShutDown) return 1;        // a pass must not make a client Shutdown cannot free
    CollectMeshInfo();
    // Idle: the client re-created if the settings changed, then a batch sent.
    if (IsIdle()) {
        RecreateClientIfDirty();
        SendBatch();
    }
    // Also the result of a batch just sent.
    if (m_MeshRequest != kInvalidPlatformHandle) CollectMeshResult();
    if (IsIdle()) RequestMeshInfo();
    return Report(output);
}

bool MeshingProvider::IsIdle() const {
    return m_InfoRequest == kInvalidPlatformHandle && m_MeshRequest == kInvalidPlatformHandle;
}

// The next mesh information, within the bounds the scripting layer set last.
void MeshingProvider::RequestMeshInfo() {
    const MeshingBounds bounds = Bounds();
    if (m_Api->MLMeshingRequestMeshInfo(m_Client.load(), &bounds, &m_InfoRequest) != kPlatformOk) {
        m_InfoRequest = kInvalidPlatformHandle;
    }
}

// The entries are read before the request is freed: they live in the
// request's result memory.
void MeshingProvider::CollectMeshInfo() {
    if (m_InfoRequest == kInvalidPlatformHandle) return;
    const PlatformHandle client = m_Client.load();
    MeshInfoResult result{};
    if (m_Api->MLMeshingGetMeshInfoResult(client, m_InfoRequest, &result) != kPlatformOk) return;
    RequestRelease release(*m_Api, client, m_InfoRequest);
    if (result.count != 0 && result.entries == nullptr) {
        Log(kLogError, "[XRMeshing] Mesh info result of %u blocks has no entries\n", result.count);
        return;
    }
    for (uint32_t i = 0; i < result.count; ++i) {
        const BlockInfo& info = result.entries[i];
        if (info.state == kBlockDeleted) {
            m_Blocks.erase(info.id);
        } else if (info.state == kBlockNew || info.state == kBlockUpdated) {
            m_Blocks[info.id].pending = 1;
        }
    }
}

void MeshingProvider::RecreateClientIfDirty() {
    if (!SettingsDirty()) return;
    if (DestroyClient()) CallStoppedHandler();
    if (TryCreateClient()) CallStartedHandler();
    std::lock_guard<std::mutex> guard(m_SettingsLock);
    m_SettingsDirty = 0;
}

// Building a batch: pending blocks oldest first, never-requested ones (time
// 0) before all others; equal times in id order.
void MeshingProvider::SendBatch() {
    // Gather the pending ids in id order.
    m_Pending.clear();
    m_Pending.reserve(m_Blocks.size());
    for (auto& [id, entry] : m_Blocks) {
        if (entry.pending != 0) m_Pending.push_back({entry.lastRequestTime, id, &entry});
    }
    if (m_Pending.empty()) return;
    // Oldest first.
    std::sort(m_Pending.begin(), m_Pending.end(), [](const PendingBlock& a, const PendingBlock& b) {
        return a.lastRequestTime != b.lastRequestTime ? a.lastRequestTime < b.lastRequestTime
                                                      : a.id < b.id;
    });
    // One reading of the clock.
    const double now = m_Clock();
    float density;
    int32_t batchSize;
    {
        std::lock_guard<std::mutex> guard(m_SettingsLock);
        density = m_Density;
        batchSize = m_BatchSize;
    }
    const uint32_t level = LevelOfDetail(density);
    // Take them in order up to batchSize.
    m_Batch.clear();
    m_Batch.reserve(m_Blocks.size());
    for (const PendingBlock& block : m_Pending) {
        block.entry->lastRequestTime = now;
        block.entry->pending = 0;
        m_Batch.push_back({block.id, level, 0});
        if (batchSize > 0 && m_Batch.size() == static_cast<size_t>(batchSize)) break;
    }
    const MeshRequest request{static_cast<uint32_t>(m_Batch.size()), 0, m_Batch.data()};
    if (m_Api->MLMeshingRequestMesh(m_Client.load(), &request, &m_MeshRequest) != kPlatformOk) {
        m_MeshRequest = kInvalidPlatformHandle;
    }
}

void MeshingProvider::CollectMeshResult() {
    const PlatformHandle client = m_Client.load();
    MeshResult result{};
    const PlatformResult status = m_Api->MLMeshingGetMeshResult(client, m_MeshRequest, &result);
    if (status == kPlatformPending) return;
    // Any other result ends the request: a failure drops the batch.
    RequestRelease release(*m_Api, client, m_MeshRequest);
    if (status == kPlatformOk) CopyMeshResult(result);
}

// A malformed block is skipped whole and keeps its old data, so the host is
// never handed arrays that read out of bounds.
void MeshingProvider::CopyMeshResult(const MeshResult& result) {
    if (result.count != 0 && result.entries == nullptr) {
        Log(kLogError, "[XRMeshing] Mesh result of %u blocks has no entries\n", result.count);
        return;
    }
    for (uint32_t i = 0; i < result.count; ++i) {
        const BlockMesh& mesh = result.entries[i];
        const BlockMeshFault fault = CheckBlockMesh(mesh);
        if (fault != kBlockMeshValid) {
            Log(kLogError, "[XRMeshing] Skipped block %016llx%016llx: %s\n", High(mesh.id),
                Low(mesh.id), FaultText(fault));
            continue;
        }
        if ((mesh.flags & kBlockMeshHasNormals) != 0 && mesh.normals == nullptr &&
            mesh.vertexCount > 0) {
            Log(kLogWarning,
                "[XRMeshing] Block %016llx%016llx has no normal array: taken without normals\n",
                High(mesh.id), Low(mesh.id));
        }
        CopyBlockMesh(mesh, m_Blocks[mesh.id]);
    }
}

int32_t MeshingProvider::Report(void* output) {
    m_Report.clear();
    m_Report.reserve(m_Blocks.size());
    const int32_t priority = static_cast<int32_t>(0u - m_ReportCounter);
    for (auto& [id, entry] : m_Blocks) {
        if (entry.hasData == 0) continue;
        m_Report.push_back({id, entry.changed, {0, 0, 0}, priority});
        entry.changed = 0;
    }
    ++m_ReportCounter;
    const uint32_t count = static_cast<uint32_t>(m_Report.size());
    void* room =
        m_Host->AllocateMeshInfos != nullptr ? m_Host->AllocateMeshInfos(output, count) : nullptr;
    if (room == nullptr) return 1;
    if (count != 0) std::memcpy(room, m_Report.data(), count * sizeof(MeshInfo));
    return 0;
}

}  // namespace veyra::meshing
