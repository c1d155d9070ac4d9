// A fuzzed vendor platform: the eleven API tables built from fake vendor
// functions that answer from the live FuzzInput, put into the plug-in's weak
// caches for the lifetime of a FuzzPlatform, so that every Acquire<Family>Api
// of the plug-in finds them, as it would find the tables of the loaded
// libraries.
//
// The fakes keep a ledger of the vendor handles they hand out (trackers,
// clients, requests, snapshots) and fail the run (FuzzFail) when the
// plug-in uses or destroys one it does not hold; the FuzzPlatform's end
// fails the run when a handle or a table outlived the plug-in's teardown.
//
// Threads: the fuzzing thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "input/controller_records.h"
#include "platform/api_tables.h"

// Kinds of vendor handles the ledger follows.
enum class VendorHandle : uint32_t {
    kSnapshot,
    kHeadTracker,
    kEyeTracker,
    kHandTracker,
    kControllerTracker,
    kInput,
    kImageTracker,
    kMeshingClient,
    kMeshingRequest,
    kGraphicsClient,
    kCount,
};

namespace ledger {

void Open(VendorHandle kind, uint64_t handle);
// The plug-in hands the handle back; it must hold it.
void Close(VendorHandle kind, uint64_t handle);
// A vendor creation: its result from the input and, on success, a handle
// from the input written through `out` and opened (a failed one writes
// nothing).
PlatformResult Create(VendorHandle kind, PlatformHandle* out);
// A vendor destruction: the handle closed, the result from the input.
PlatformResult Destroy(VendorHandle kind, PlatformHandle handle);
// The plug-in passes the handle to a vendor function: it must hold it, or
// pass "no handle" (kInvalidPlatformHandle), which the fake then refuses.
bool Use(VendorHandle kind, uint64_t handle);
bool Holds(VendorHandle kind, uint64_t handle);

}  // namespace ledger

// The controller callbacks the plug-in registered with the input service (a
// copy, as the service keeps one), and its user data; `registered` is false
// while none are. The controller target delivers events through them, as
// the service's thread would.
struct RegisteredControllerCallbacks {
    bool registered;
    ControllerCallbacks callbacks;
    void* user;
};
RegisteredControllerCallbacks& ControllerCallbacksOfInput();

// Fill a table's entries with the fakes of its family.
void FakePerceptionApi(veyra::platform::PerceptionApi& api);
void FakeSnapshotApi(veyra::platform::SnapshotApi& api);
void FakeHeadTrackingApi(veyra::platform::HeadTrackingApi& api);
void FakeEyeTrackingApi(veyra::platform::EyeTrackingApi& api);
void FakeHandTrackingApi(veyra::platform::HandTrackingApi& api);
void FakeControllerApi(veyra::platform::ControllerApi& api);
void FakeInputApi(veyra::platform::InputApi& api);
void FakeRemoteApi(veyra::platform::RemoteApi& api);
void FakeImageTrackerApi(veyra::platform::ImageTrackerApi& api);
void FakeMeshingApi(veyra::platform::MeshingApi& api);
void FakeGraphicsApi(veyra::platform::GraphicsApi& api);

class FuzzPlatform {
public:
    FuzzPlatform();
    // Fails the run if any vendor handle is still held or any table is
    // still referenced by the plug-in.
    ~FuzzPlatform();
    FuzzPlatform(const FuzzPlatform&) = delete;
    FuzzPlatform& operator=(const FuzzPlatform&) = delete;

private:
#define VEYRA_FUZZ_TABLE_MEMBER(Table, library, LIST) \
    std::shared_ptr<veyra::platform::Table> m_##Table;
    VEYRA_API_TABLES(VEYRA_FUZZ_TABLE_MEMBER)
#undef VEYRA_FUZZ_TABLE_MEMBER
};
