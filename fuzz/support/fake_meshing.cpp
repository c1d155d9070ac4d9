// Fuzzed meshing functions. Each result's memory is owned by its request and
// freed by MLMeshingFreeResource, as the vendor's is, so a read after the
// free is caught. Every array is allocated to exactly the length its count
// gives, so a read past a count is caught; the counts themselves, the flags,
// the ids and the index values are the input's.
#include <map>
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "meshing/meshing_vendor_records.h"

using namespace veyra::platform;

namespace {

// An array from new[] has no spare room behind its last element, whereas a vector may have unused
// capacity in which a read past the count would go unnoticed.
template <typename T>
using Array = std::unique_ptr<T[]>;

// What one request's result holds: the entries and the arrays they point to.
struct RequestMemory {
    // The ids of a mesh request in the order asked for; empty for a mesh info request. FillBlock
    // answers from it by position.
    std::vector<MeshId> requested;
    Array<BlockInfo> infos;
    Array<BlockMesh> meshes;
    // When the outer vector grows, it moves the owning pointers and not the arrays, so the
    // addresses already stored in a BlockMesh stay valid.
    std::vector<Array<float>> floats;
    std::vector<Array<uint16_t>> indices;
};

// A map keeps references to its entries valid while others are added. Erasing an entry frees all
// the arrays its result pointed to.
std::map<PlatformHandle, RequestMemory> g_Requests;
// Counts up and is not reset by FakeMeshingApi, so a handle from an earlier set-up does not come
// back as a new request.
PlatformHandle g_NextRequest = 100;

bool UseClient(PlatformHandle client) { return ledger::Use(VendorHandle::kMeshingClient, client); }

// Both request functions end here. On failure the out handle is not written and nothing is opened;
// a success may still carry the invalid handle, when OneIn(32) says so.
PlatformResult NewRequest(PlatformHandle* out, std::vector<MeshId> requested) {
    const PlatformResult result = Input().Result();
    if (result != kPlatformOk) return result;
    *out = Input().OneIn(32) ? kInvalidPlatformHandle : g_NextRequest++;
    // Only a real handle is entered in the ledger and given memory, so an invalid one leaves
    // nothing to free.
    if (*out != kInvalidPlatformHandle) {
        ledger::Open(VendorHandle::kMeshingRequest, *out);
        g_Requests[*out].requested = std::move(requested);
    }
    return result;
}

// An id of a few blocks, so that results meet the blocks of earlier ones.
MeshId Id() {
    // Values below 0xF8 choose among 24 ids, 3 by 8: 0x0B, which is 11, gives {2, 3}. The
    // remaining eight values draw both halves in full.
    const uint8_t choice = Input().Integral<uint8_t>();
    if (choice < 0xF8) return {choice % 3u, choice % 8u};
    return {Input().Integral<uint64_t>(), Input().Integral<uint64_t>()};
}

// Mostly 0 to 7 entries, and for 16 of the 256 byte values a range that goes up to 300.
uint32_t EntryCount() {
    const uint8_t choice = Input().Integral<uint8_t>();
    return choice < 0xF0 ? choice % 8u : Input().InRange<uint32_t>(0, 300);
}

// The byte picks one of four bands: 0 to 15 vertices, a range up to 400, a negative count, or
// 65535 to 65537. In the last, 0xF9 is 249, divisible by 3, and gives 65535.
int32_t VertexCount() {
    const uint8_t choice = Input().Integral<uint8_t>();
    if (choice < 0xE0) return choice % 16;
    if (choice < 0xF0) return Input().InRange<int32_t>(0, 400);
    // The range stops at 0x7FFFFFFF, so negating the value cannot overflow an int32_t.
    if (choice < 0xF8) return -Input().InRange<int32_t>(1, 0x7FFFFFFF);
    return 65535 + choice % 3;  // either side of the largest point cloud
}

// May return null for an array whose count is not zero, so the plug-in has to test the pointer as
// well as the count.
const float* Floats(RequestMemory& memory, size_t count) {
    if (Input().OneIn(24)) return nullptr;
    Array<float> values(new float[count == 0 ? 1 : count]);
    for (size_t i = 0; i < count; ++i) values[i] = Input().Float();
    // The array moves into the request's memory, which then owns it; its address does not change,
    // and the pointer returned lives until the request is freed or its result is asked for again.
    memory.floats.push_back(std::move(values));
    return memory.floats.back().get();
}

// The array is made for the index count; the vertex count only steers the values.
const uint16_t* Indices(RequestMemory& memory, uint16_t count, int32_t vertexCount) {
    if (Input().OneIn(24)) return nullptr;
    Array<uint16_t> values(new uint16_t[count == 0 ? 1 : count]);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t raw = Input().Integral<uint16_t>();
        // Most values are brought into range: with 20 vertices, 1005 becomes 5. Values from 0xFF00
        // up stay as drawn and lie outside a small mesh. Testing the vertex count first also keeps
        // the remainder from dividing by zero.
        values[i] = vertexCount > 0 && raw < 0xFF00 ? raw % vertexCount : raw;
    }
    memory.indices.push_back(std::move(values));
    return memory.indices.back().get();
}

void FillBlock(RequestMemory& memory, uint32_t index, BlockMesh& mesh) {
    // An entry usually answers the request at the same position, for 224 of the 256 byte values. A
    // result may hold more entries than were asked for; those past the end get an id from Id().
    mesh.id = index < memory.requested.size() && Input().Integral<uint8_t>() < 0xE0
                  ? memory.requested[index]
                  : Id();
    mesh.flags = Input().Integral<uint32_t>();
    mesh.vertexCount = VertexCount();
    // A negative count becomes 0 here; cast straight to size_t, it would ask for an enormous
    // array.
    const size_t vertices = mesh.vertexCount > 0 ? static_cast<size_t>(mesh.vertexCount) : 0;
    // Usually whole triangles, 0 to 21 indices: 13 gives 3 times 5, so 15. Otherwise it is any
    // 16-bit count, which need not be a multiple of three.
    const uint8_t indexChoice = Input().Integral<uint8_t>();
    mesh.indexCount = indexChoice < 0xF0 ? static_cast<uint16_t>(3 * (indexChoice % 8))
                                         : Input().Integral<uint16_t>();
    // Three floats per vertex here and for the normals, one for the confidence. The counts have to
    // be settled by now, since they give the arrays their lengths.
    mesh.vertices = Floats(memory, 3 * vertices);
    mesh.indices = Indices(memory, mesh.indexCount, mesh.vertexCount);
    // Normals and confidence are each left out when their Bool is false, and Floats may return
    // null even when it is true.
    mesh.normals = Input().Bool() ? Floats(memory, 3 * vertices) : nullptr;
    mesh.confidence = Input().Bool() ? Floats(memory, vertices) : nullptr;
}

// The result of a held request; the request must be held.
RequestMemory& Request(PlatformHandle request) {
    FUZZ_CHECK(ledger::Holds(VendorHandle::kMeshingRequest, request),
               "a meshing result asked for request %llx, which is not outstanding",
               static_cast<unsigned long long>(request));
    // The check has to come first, because the index operator would quietly make an empty entry
    // for an unknown handle.
    return g_Requests[request];
}

}  // namespace

void FakeMeshingApi(MeshingApi& api) {
    // Frees what requests of an earlier set-up still held.
    g_Requests.clear();
    api.MLMeshingCreateClient = [](PlatformHandle* out, const MeshingSettings* settings) {
        FUZZ_CHECK(settings != nullptr, "MLMeshingCreateClient without settings");
        return ledger::Create(VendorHandle::kMeshingClient, out);
    };
    api.MLMeshingDestroyClient = [](PlatformHandle* client) {
        FUZZ_CHECK(client != nullptr, "MLMeshingDestroyClient without its handle");
        return ledger::Destroy(VendorHandle::kMeshingClient, *client);
    };
    api.MLMeshingFreeResource = [](PlatformHandle client, const PlatformHandle* request) {
        FUZZ_CHECK(request != nullptr, "MLMeshingFreeResource without its request");
        UseClient(client);
        // The request is closed and its memory freed before the status is drawn, so pointers into
        // its result are dead even when the call reports a failure.
        ledger::Close(VendorHandle::kMeshingRequest, *request);
        g_Requests.erase(*request);
        return Input().Result();
    };
    api.MLMeshingGetMeshInfoResult = [](PlatformHandle client, PlatformHandle request,
                                        MeshInfoResult* out) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(out != nullptr, "MLMeshingGetMeshInfoResult without its record");
        // Looked up before the status is drawn, so a request that is not outstanding is noticed in
        // a failing call too.
        RequestMemory& memory = Request(request);
        const PlatformResult result = Input().Result();
        if (result != kPlatformOk) return result;
        out->count = EntryCount();
        // The trailing parentheses zero the entries before they are filled. Replacing the array
        // frees the one from an earlier result of the same request.
        memory.infos.reset(new BlockInfo[out->count == 0 ? 1 : out->count]());
        for (uint32_t i = 0; i < out->count; ++i) {
            memory.infos[i].id = Id();
            const uint8_t state = Input().Integral<uint8_t>();
            memory.infos[i].state = state < 0xF0 ? state % 5u : Input().Integral<uint32_t>();
        }
        // Now and then a count above zero comes with null entries. A count of zero always comes
        // with a pointer, to a single zeroed entry.
        out->entries = out->count != 0 && Input().OneIn(32) ? nullptr : memory.infos.get();
        return result;
    };
    api.MLMeshingGetMeshResult = [](PlatformHandle client, PlatformHandle request,
                                    MeshResult* out) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(out != nullptr, "MLMeshingGetMeshResult without its record");
        // The caller has to clear the record before every call, also when it asks again for the
        // same request.
        FUZZ_CHECK(out->count == 0 && out->entries == nullptr, "mesh result not zero-filled");
        RequestMemory& memory = Request(request);
        const PlatformResult result = Input().Result();
        if (result != kPlatformOk) return result;
        out->count = EntryCount();
        memory.meshes.reset(new BlockMesh[out->count == 0 ? 1 : out->count]());
        // Cleared before the blocks are filled, since FillBlock only appends; arrays from an
        // earlier result of this request are freed here.
        memory.floats.clear();
        memory.indices.clear();
        for (uint32_t i = 0; i < out->count; ++i) FillBlock(memory, i, memory.meshes[i]);
        out->entries = out->count != 0 && Input().OneIn(32) ? nullptr : memory.meshes.get();
        return result;
    };
    api.MLMeshingInitSettings = [](MeshingSettings* out) {
        FUZZ_CHECK(out != nullptr, "MLMeshingInitSettings without its record");
        Input().FillRecord(out);
        return Input().Result();
    };
    api.MLMeshingRequestMesh = [](PlatformHandle client, const MeshRequest* request,
                                  PlatformHandle* out) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(request != nullptr && out != nullptr, "MLMeshingRequestMesh without records");
        FUZZ_CHECK(request->zero == 0, "mesh request with a non-zero reserved field");
        FUZZ_CHECK(request->count == 0 || request->entries != nullptr,
                   "mesh request of %u blocks without entries", request->count);
        // Copied because the result is asked for in a later call, by when the plug-in's own
        // request entries may be gone.
        std::vector<MeshId> requested;
        for (uint32_t i = 0; i < request->count; ++i) {
            const BlockRequest& block = request->entries[i];
            FUZZ_CHECK(block.levelOfDetail <= 2 && block.zero == 0,
                       "block request with level %u, reserved %u", block.levelOfDetail, block.zero);
            requested.push_back(block.id);
        }
        return NewRequest(out, std::move(requested));
    };
    api.MLMeshingRequestMeshInfo = [](PlatformHandle client, const MeshingBounds* bounds,
                                      PlatformHandle* out) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(bounds != nullptr && out != nullptr, "MLMeshingRequestMeshInfo without records");
        // Info requests keep no ids: their result draws its own.
        return NewRequest(out, {});
    };
    api.MLMeshingUpdateSettings = [](PlatformHandle client, const MeshingSettings* settings) {
        if (!UseClient(client)) return kPlatformInvalidParam;
        FUZZ_CHECK(settings != nullptr, "MLMeshingUpdateSettings without its record");
        return Input().Result();
    };
}
