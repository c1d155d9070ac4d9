// The plug-in's hot paths set up over the device simulator and the bench
// host, each with one call that runs a frame of it and one that runs its
// floor: the platform and host calls the frame has to make, made directly,
// and the bytes it has to hand over, copied. The benchmarks time both; the
// instruction counts (instruction_counts.cpp) run the frames alone.
//
// Threads: the benchmark's thread, one hot path at a time per process.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bench_host.h"
#include "core/host_display_records.h"
#include "display/graphics_records.h"
#include "imagetracking/tracked_image_records.h"
#include "platform/platform_types.h"

class InputTestHost;
namespace veyra::platform {
struct GraphicsApi;
struct ImageTrackerApi;
struct PerceptionApi;
struct SnapshotApi;
}  // namespace veyra::platform

namespace veyra::perception {
class PerceptionStack;
}  // namespace veyra::perception
namespace veyra::input {
class HandTrackingDataSource;
}  // namespace veyra::input
namespace veyra::meshing {
class MeshingProvider;
}  // namespace veyra::meshing

// The display's graphics-thread frame: PrepareNextFrame then SubmitFrame.
class DisplayFrames {
public:
    explicit DisplayFrames(bool singlePass);
    ~DisplayFrames();
    DisplayFrames(const DisplayFrames&) = delete;
    DisplayFrames& operator=(const DisplayFrames&) = delete;

    // One frame; the sum of both statuses (0 when all went well).
    int32_t Frame();
    // The frame's vendor calls (timing hint, begin, a sync signal per eye,
    // end), the host's renderer query per eye and the frame description's
    // written bytes copied.
    void Floor();
    // Lines logged since the warm-up frames.
    uint64_t TraceLines() const { return m_Host.TraceLines() - m_LinesBefore; }

private:
    bench_host::Host m_Host;
    GraphicsThreadProvider* m_Record = nullptr;
    FrameHints m_Hints{};
    NextFrameDesc m_Next{};
    NextFrameDesc m_FloorNext{};
    bool m_SinglePass;
    std::shared_ptr<veyra::platform::GraphicsApi> m_Api;
    PlatformHandle m_Client = kInvalidPlatformHandle;
    FrameParameters m_FloorParameters{};
    uint64_t m_LinesBefore = 0;
};

// One input update with every report: UpdateFrame, then ReportDeviceState
// for the five devices and a second report type for the three tracked ones.
class InputUpdates {
public:
    InputUpdates();
    ~InputUpdates();
    InputUpdates(const InputUpdates&) = delete;
    InputUpdates& operator=(const InputUpdates&) = delete;

    int32_t Frame();
    // The vendor queries the update makes (snapshot, head, two controllers,
    // hands, eyes) and one host value per reported feature.
    void Floor();
    // Host value entries one update calls, counted during construction.
    uint32_t ValuesPerUpdate() const { return m_ValuesPerUpdate; }

private:
    std::unique_ptr<InputTestHost> m_Host;
    std::shared_ptr<veyra::input::HandTrackingDataSource> m_Hands;  // keeps hand tracking on
    uint32_t m_ValuesPerUpdate = 0;
};

// One AcquireChanges and ReleaseChanges over `count` tracked images.
class ImageFrames {
public:
    explicit ImageFrames(uint32_t count);
    ~ImageFrames();
    ImageFrames(const ImageFrames&) = delete;
    ImageFrames& operator=(const ImageFrames&) = delete;

    // The number of images reported (added plus updated).
    uint32_t Frame();
    // Per image the status, the static data and the pose from the snapshot,
    // and the 80-byte record copied out.
    void Floor();

private:
    std::shared_ptr<veyra::perception::PerceptionStack> m_Stack;
    std::shared_ptr<veyra::platform::ImageTrackerApi> m_TrackerApi;
    std::shared_ptr<veyra::platform::PerceptionApi> m_PerceptionApi;
    std::shared_ptr<veyra::platform::SnapshotApi> m_SnapshotApi;
    PlatformSnapshot m_Snapshot = nullptr;  // the floor's own
    void* m_Provider = nullptr;
    void* m_Database = nullptr;
    uint32_t m_Count;
    std::vector<TrackedImage> m_FloorOut;
    std::vector<uint64_t> m_Targets;
};

// One GetMeshInfos pass in which every block is updated and copied.
class MeshPasses {
public:
    MeshPasses(uint32_t blocks);
    ~MeshPasses();
    MeshPasses(const MeshPasses&) = delete;
    MeshPasses& operator=(const MeshPasses&) = delete;

    int32_t Frame();
    // memcpy of the bytes the pass copies.
    void Floor();
    size_t BytesPerPass() const { return m_Blocks * bench_host::MeshBlockBytes(); }

private:
    std::unique_ptr<veyra::meshing::MeshingProvider> m_Provider;
    uint32_t m_Blocks;
    std::vector<unsigned char> m_From, m_To;
    int m_Output = 0;
};

// The names the display reads and writes every frame, for the by-name
// benchmarks; `count` of them.
extern const char* const kFrameParameterNames[];
extern const int kFrameParameterNameCount;
