// The one shared reference to the vendor's perception service, and the
// snapshot of the current frame in which every pose lookup is made.
//
// Threads: any; reference counts are atomic. Snapshot replacement
// (TryAcquireSnapshot) and pose lookups (TryGetPose) are serialised by the
// stack's snapshot lock.
#pragma once

#include <cstdint>
#include <memory>

// Starts perception on first use; empty when startup fails.
class PerceptionStack;
std::shared_ptr<PerceptionStack> AcquirePerceptionStack();

// True when the stack holds the snapshot of `frame` afterwards; one vendor
// snapshot per frame number.
bool TryAcquireSnapshot(const std::shared_ptr<PerceptionStack>& stack, uint32_t frame);
