// The copy of one large vendor block mesh into the block table (converting
// positions and normals, copying confidence and indices) against memcpy of
// the same bytes. BM_MeshingCopyRatio runs both side by side and reports
// copy time / memcpy time as "ratio".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "meshing/block_entry.h"
#include "meshing/meshing_vendor_records.h"

using namespace veyra::meshing;

namespace {

constexpr int32_t kVertices = 100000;
// The indices run from 0 to 65534 while the block has 100000 vertices, so the vertices from 65535
// on are copied without an index pointing at them.
constexpr uint16_t kIndices = 65535;  // the most a block mesh carries

// Owns the arrays that mesh points into. A copy of this struct would keep pointing at the first
// one's arrays, so the benchmarks build it in place and pass it by reference.
struct VendorBlock {
    std::vector<float> vertices, normals, confidence;
    std::vector<uint16_t> indices;
    BlockMesh mesh{};

    VendorBlock()
        : vertices(3 * kVertices), normals(3 * kVertices), confidence(kVertices),
          indices(kIndices) {
        // Positions and normals take the same ramp, from 0 up to about 300, so the normals are not
        // of unit length.
        for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = normals[i] = 0.001f * i;
        for (size_t i = 0; i < confidence.size(); ++i) confidence[i] = 0.5f;
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint16_t>(i);
        mesh.flags = kBlockMeshHasNormals;
        mesh.vertexCount = kVertices;
        mesh.indexCount = kIndices;
        mesh.vertices = vertices.data();
        mesh.normals = normals.data();
        mesh.confidence = confidence.data();
        mesh.indices = indices.data();
    }
    // 300000 + 300000 + 100000 floats and 65535 indices: 2,800,000 + 131,070 = 2,931,070 bytes.
    size_t Bytes() const {
        return (vertices.size() + normals.size() + confidence.size()) * sizeof(float) +
               indices.size() * sizeof(uint16_t);
    }
};

// The arrays get their full size in the constructor, so From only copies and no allocation falls
// inside a timed loop.
struct PlainCopy {
    std::vector<float> vertices, normals, confidence;
    std::vector<uint16_t> indices;
    explicit PlainCopy(const VendorBlock& b)
        : vertices(b.vertices.size()), normals(b.normals.size()), confidence(b.confidence.size()),
          indices(b.indices.size()) {}
    void From(const VendorBlock& b) {
        std::memcpy(vertices.data(), b.vertices.data(), vertices.size() * sizeof(float));
        std::memcpy(normals.data(), b.normals.data(), normals.size() * sizeof(float));
        std::memcpy(confidence.data(), b.confidence.data(), confidence.size() * sizeof(float));
        std::memcpy(indices.data(), b.indices.data(), indices.size() * sizeof(uint16_t));
        // The pointer escapes and memory is then clobbered, so the compiler has to treat the
        // writes as observed and cannot drop them.
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
};

void CopyInto(const VendorBlock& block, BlockEntry& entry) {
    CopyBlockMesh(block.mesh, entry);
    benchmark::DoNotOptimize(entry.vertices.Data());
    benchmark::ClobberMemory();
}

void BM_MeshingCopyBlock(benchmark::State& state) {
    const VendorBlock block;
    BlockEntry entry;
    CopyInto(block, entry);  // storage reused from here on
    for (auto _ : state) CopyInto(block, entry);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.Bytes()));
}
BENCHMARK(BM_MeshingCopyBlock);

void BM_MeshingMemcpySameBytes(benchmark::State& state) {
    const VendorBlock block;
    PlainCopy copy(block);
    for (auto _ : state) copy.From(block);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * block.Bytes()));
}
BENCHMARK(BM_MeshingMemcpySameBytes);

// The ratio is one total over the other, not a mean of per-iteration ratios: 3 ms of copying
// against 2 ms of memcpy gives 1.5.
void BM_MeshingCopyRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const VendorBlock block;
    BlockEntry entry;
    PlainCopy copy(block);
    // One untimed run of each, so that neither side's first timed run pays for first use of its
    // storage.
    CopyInto(block, entry);
    copy.From(block);
    Clock::duration copyTime{}, memcpyTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        CopyInto(block, entry);
        // This one reading ends the first span and starts the second, so both spans cost the same
        // number of clock calls.
        const auto t1 = Clock::now();
        copy.From(block);
        const auto t2 = Clock::now();
        copyTime += t1 - t0;
        memcpyTime += t2 - t1;
    }
    state.counters["ratio"] =
        memcpyTime.count() > 0 ? static_cast<double>(copyTime.count()) / memcpyTime.count() : 0.0;
    // Twice the block's bytes, as each iteration copies the block once by each method.
    state.SetBytesProcessed(static_cast<int64_t>(2 * state.iterations() * block.Bytes()));
}
BENCHMARK(BM_MeshingCopyRatio);

}  // namespace
