// The simulated meshing functions: clients, requests and their results.
#include <cstring>

#include "handles.h"
#include "meshing_state.h"
#include "simdevice/meshing_hooks.h"
#include "simdevice/vendor_hooks.h"
#include "vendor_records.h"

namespace sim {

namespace {

// Simulates the meshing calls as a request and poll cycle over one device-wide state. NewRequest
// files a request under its client with a number of pending polls; the result calls count these
// down, then build the result once and keep it in the request. The caller reads the arrays through
// lent pointers and gives them up by freeing the request. Destroying a client drops the requests
// it still has. The latest settings and request values are also noted for the control entries to
// read.
DeviceState<Meshing> g_Meshing;

}  // namespace

Meshing& MeshingState(const DeviceLock& lock) { return g_Meshing.Get(lock); }

}  // namespace sim

namespace {

using sim::Meshing;
using sim::Request;

// The caller's request of the given kind; null when there is none.
Request* FindRequest(Meshing& m, uint64_t client, uint64_t handle, bool info) {
    auto found = m.requests.find(handle);
    // The kind has to match too, so a mesh request's handle is unknown to the mesh info call and
    // the other way round.
    if (found == m.requests.end() || found->second.client != client || found->second.info != info) {
        return nullptr;
    }
    return &found->second;
}

// Takes the request by value and moves it into the table. The output is written only on success.
uint32_t NewRequest(uint64_t client, bool info, uint64_t* out, Request request) {
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = sim::MeshingState(lock);
    if (m.clients.count(client) == 0) return kPlatformInvalidParam;
    request.client = client;
    request.info = info;
    // The poll count is fixed here, so a later sim_meshing_set_pending_polls affects new requests
    // only. With 2, the first two result calls return pending and the third delivers.
    request.pollsLeft = info ? m.infoPolls : m.meshPolls;
    if (info) {
        m.lastBounds = request.bounds;
        m.boundsRequested = true;
    } else {
        // Only the first entry's level is noted, even if the others differ; an empty request notes
        // 0.
        m.lastLevel = request.wanted.empty() ? 0 : request.wanted[0].levelOfDetail;
        m.lastBatch = static_cast<uint32_t>(request.wanted.size());
    }
    m.requests.emplace(handle, std::move(request));
    *out = handle;
    return kPlatformOk;
}

}  // namespace

extern "C" uint32_t simdevice_meshing_init_settings(void* settings) {
    if (settings == nullptr) return kPlatformInvalidParam;
    *static_cast<MeshingSettings*>(settings) = {0, 4, 1};
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_create_client(uint64_t* out, const void* settings) {
    if (out == nullptr || settings == nullptr) return kPlatformInvalidParam;
    const uint64_t handle = simdevice_new_handle();
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = sim::MeshingState(lock);
    m.clients[handle] = *static_cast<const MeshingSettings*>(settings);
    // One value for all clients: it holds the flags of the latest creation or settings update,
    // whichever client that was for, and outlives the client.
    m.clientFlags = m.clients[handle].flags;
    *out = handle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_destroy_client(uint64_t* client) {
    if (client == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = sim::MeshingState(lock);
    if (m.clients.erase(*client) == 0) return kPlatformInvalidParam;
    // Erasing a request also ends the result arrays lent from it, so callers must be done with
    // them before they destroy the client.
    for (auto it = m.requests.begin(); it != m.requests.end();) {
        if (it->second.client != *client) {
            ++it;
            continue;
        }
        sim::ReleaseHandle(lock, it->first);
        it = m.requests.erase(it);
    }
    sim::ReleaseHandle(lock, *client);
    *client = kInvalidPlatformHandle;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_update_settings(uint64_t client, const void* settings) {
    if (settings == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = sim::MeshingState(lock);
    auto found = m.clients.find(client);
    if (found == m.clients.end()) return kPlatformInvalidParam;
    found->second = *static_cast<const MeshingSettings*>(settings);
    m.clientFlags = found->second.flags;
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_request_mesh_info(uint64_t client, const void* bounds,
                                                        uint64_t* out) {
    if (bounds == nullptr || out == nullptr) return kPlatformInvalidParam;
    Request request;
    request.bounds = *static_cast<const MeshingBounds*>(bounds);
    return NewRequest(client, true, out, std::move(request));
}

extern "C" uint32_t simdevice_meshing_request_mesh(uint64_t client, const void* meshRequest,
                                                   uint64_t* out) {
    const auto* wanted = static_cast<const MeshRequest*>(meshRequest);
    // Null entries are accepted with a count of 0, which makes a valid request for no meshes.
    if (wanted == nullptr || out == nullptr || (wanted->count != 0 && wanted->entries == nullptr)) {
        return kPlatformInvalidParam;
    }
    Request request;
    // Copies the entries, so the caller's array is needed only during this call.
    request.wanted.assign(wanted->entries, wanted->entries + wanted->count);
    return NewRequest(client, false, out, std::move(request));
}

extern "C" uint32_t simdevice_meshing_get_mesh_info_result(uint64_t client, uint64_t handle,
                                                           void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = sim::MeshingState(lock);
    Request* request = FindRequest(m, client, handle, true);
    if (request == nullptr) return kPlatformInvalidParam;
    // Each pending answer uses up one poll and leaves the output untouched.
    if (request->pollsLeft > 0) {
        --request->pollsLeft;
        return kPlatformPending;
    }
    // Built on the first poll that succeeds, from the state at that moment rather than at the time
    // of the request. Later polls return the same result, so building and its effects on the state
    // happen once.
    if (!request->ready) {
        sim::MakeInfoResult(m, *request);
        request->ready = true;
    }
    auto* result = static_cast<MeshInfoResult*>(out);
    result->count = static_cast<uint32_t>(request->infos.size());
    // Points into the request's own data instead of a copy: treat it as gone once the request is
    // freed. With nullEntries set, the count still gives the real size while the pointer is null.
    result->entries = request->nullEntries ? nullptr : request->infos.data();
    return kPlatformOk;
}

extern "C" uint32_t simdevice_meshing_get_mesh_result(uint64_t client, uint64_t handle, void* out) {
    if (out == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = sim::MeshingState(lock);
    Request* request = FindRequest(m, client, handle, false);
    if (request == nullptr) return kPlatformInvalidParam;
    if (request->pollsLeft > 0) {
        --request->pollsLeft;
        return kPlatformPending;
    }
    // Same rule as for mesh info: one build per request, then the kept meshes are handed out
    // again.
    if (!request->ready) {
        sim::MakeMeshResult(m, *request);
        request->ready = true;
    }
    auto* result = static_cast<MeshResult*>(out);
    result->count = static_cast<uint32_t>(request->meshes.size());
    result->entries = request->nullEntries ? nullptr : request->meshes.data();
    return kPlatformOk;
}

// Serves both kinds of request, finished or still pending. Unlike destroying a client, it leaves
// the caller's handle variable unchanged.
extern "C" uint32_t simdevice_meshing_free_resource(uint64_t client, const uint64_t* handle) {
    if (handle == nullptr) return kPlatformInvalidParam;
    const sim::DeviceLock lock = sim::LockDevice();
    Meshing& m = sim::MeshingState(lock);
    auto found = m.requests.find(*handle);
    if (found == m.requests.end() || found->second.client != client) return kPlatformInvalidParam;
    m.requests.erase(found);
    sim::ReleaseHandle(lock, *handle);
    return kPlatformOk;
}
