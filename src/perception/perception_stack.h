// The one shared reference to the vendor's perception service, and the
// snapshot of the current frame in which every pose lookup is made.
//
// Threads: any; reference counts are atomic. Snapshot replacement
// (TryAcquireSnapshot) and pose lookups (TryGetPose) are serialised by the
// stack's snapshot lock, so a lookup from the scripting thread never reads a
// snapshot that the input update is releasing. A new stack waits for the
// previous one's teardown (perception_stack.cpp), so startups and shutdowns
// alternate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/pose.h"
#include "core/weak_cache.h"
#include "platform/api_tables.h"
#include "platform/platform_types.h"

// Filled by MLPerceptionInitSettings and handed unchanged to
// MLPerceptionStartup; a 64-byte area the caller zeroes.
struct PerceptionSettings {
    uint8_t bytes[64];
};
static_assert(sizeof(PerceptionSettings) == 64);

namespace veyra::perception {

class PerceptionStack {
public:
    // Takes the perception table, then the snapshot table, then waits until
    // no earlier stack is still tearing down; starts nothing.
    PerceptionStack();
    // Releases the held snapshot and shuts perception down (also after a
    // failed startup).
    virtual ~PerceptionStack();
    PerceptionStack(const PerceptionStack&) = delete;
    PerceptionStack& operator=(const PerceptionStack&) = delete;

private:
    friend std::shared_ptr<PerceptionStack> AcquirePerceptionStack();
    friend bool TryAcquireSnapshot(const std::shared_ptr<PerceptionStack>& stack, uint32_t frame);
    friend class SnapshotPoseLookup;
    friend bool TryGetPose(const std::shared_ptr<PerceptionStack>& stack, const char* tag,
                           const FrameUid* id, Pose* pose);

    std::shared_ptr<platform::SnapshotApi> m_SnapshotApi;
    std::shared_ptr<platform::PerceptionApi> m_PerceptionApi;
    PlatformSnapshot m_Snapshot = nullptr;  // guarded by m_SnapshotMutex
    uint32_t m_SnapshotFrame = 0;           // meaningful while m_Snapshot is set
    std::mutex m_SnapshotMutex;
};

// The live stack, if any (core/entry/process_objects.cpp).
extern WeakCache<PerceptionStack> g_PerceptionStackCache;

// Starts perception on first use; empty when startup fails.
std::shared_ptr<PerceptionStack> AcquirePerceptionStack();

// True when the stack holds the snapshot of `frame` afterwards; one vendor
// snapshot per frame number.
bool TryAcquireSnapshot(const std::shared_ptr<PerceptionStack>& stack, uint32_t frame);

}  // namespace veyra::perception
