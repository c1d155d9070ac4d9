// Control of the simulated meshing for tests and the host simulator.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "meshing_state.h"
#include "simdevice/meshing_control.h"

// Sets up the simulated meshing and reports what its clients have asked for and received. The
// setters change the shared state under the device lock, and the meshing functions pick the values
// up on later calls. The readers take the same lock for one value each, so values from two calls
// may stem from different moments. Room input is checked in full before anything is replaced.
extern "C" void sim_meshing_set_pending_polls(uint32_t infoPolls, uint32_t meshPolls) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::Meshing& m = sim::MeshingState(lock);
    m.infoPolls = infoPolls;
    m.meshPolls = meshPolls;
}

extern "C" void sim_meshing_inject_mesh_fault(uint32_t fault) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::MeshingState(lock).meshFault = fault;
}

extern "C" void sim_meshing_inject_info_null_entries(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::MeshingState(lock).infoNullEntries = true;
}

extern "C" uint32_t sim_meshing_blocks_in_bounds(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return sim::MeshingState(lock).inBounds;
}

extern "C" uint32_t sim_meshing_blocks_seen(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(sim::MeshingState(lock).known.size());
}

// Complete means that every block in bounds is known and has been both reported and delivered at
// the final refinement. With 12 blocks in bounds and 11 known the answer is 0.
extern "C" uint8_t sim_meshing_room_complete(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    const sim::Meshing& m = sim::MeshingState(lock);
    // Without the zero check, no blocks in bounds and none known would count as complete, as the
    // loop would have nothing to reject.
    if (!m.boundsRequested || m.inBounds == 0 || m.known.size() != m.inBounds) return 0;
    for (const auto& [id, block] : m.known) {
        if (block.reported != sim::kFinalRefinement ||
            block.delivered != int32_t{sim::kFinalRefinement}) {
            return 0;
        }
    }
    return 1;
}

extern "C" uint32_t sim_meshing_live_clients(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(sim::MeshingState(lock).clients.size());
}

// Finished requests count too, until they are freed or their client is destroyed.
extern "C" uint32_t sim_meshing_live_requests(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return static_cast<uint32_t>(sim::MeshingState(lock).requests.size());
}

// The output must have room for all ten floats. It receives the bounds of the latest accepted mesh
// info request.
extern "C" void sim_meshing_last_bounds(float out[10]) {
    const sim::DeviceLock lock = sim::LockDevice();
    std::memcpy(out, &sim::MeshingState(lock).lastBounds, sizeof(MeshingBounds));
}

extern "C" uint32_t sim_meshing_last_level_of_detail(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return sim::MeshingState(lock).lastLevel;
}

extern "C" uint32_t sim_meshing_last_batch_size(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return sim::MeshingState(lock).lastBatch;
}

extern "C" uint32_t sim_meshing_client_flags(void) {
    const sim::DeviceLock lock = sim::LockDevice();
    return sim::MeshingState(lock).clientFlags;
}

// Returns 0 and keeps the old room when a value is out of range. Sides must lie above 0 and at
// most 64; NaN fails as well.
extern "C" uint8_t sim_meshing_set_room(float width, float depth, float height,
                                        const SimRoomBox* furniture, uint32_t count) {
    const auto valid = [](float side) {
        return std::isfinite(side) && side > 0.0f && side <= 64.0f;
    };
    if (!valid(width) || !valid(depth) || !valid(height) || count > SIM_ROOM_MAX_BOXES ||
        (count != 0 && furniture == nullptr)) {
        return 0;
    }
    std::vector<SimRoomBox> boxes(furniture, furniture + count);
    for (const SimRoomBox& box : boxes) {
        for (int axis = 0; axis < 3; ++axis) {
            // The finite checks catch NaN, for which the comparisons after them are all false.
            // Equal min and max are refused, so each box has some thickness on every axis.
            if (!std::isfinite(box.min[axis]) || !std::isfinite(box.max[axis]) ||
                box.min[axis] >= box.max[axis] || std::fabs(box.min[axis]) > 64.0f ||
                std::fabs(box.max[axis]) > 64.0f) {
                return 0;
            }
        }
    }
    // Built before the lock is taken, so other device calls do not wait for it; under the lock
    // only the pointer is exchanged. Anyone still sharing the old room keeps it alive.
    std::shared_ptr<const sim::Room> room = sim::BuildRoom(width, depth, height, boxes);
    const sim::DeviceLock lock = sim::LockDevice();
    sim::MeshingState(lock).room = std::move(room);
    return 1;
}

extern "C" void sim_meshing_set_scan(const float origin[3], float startRadius,
                                     float radiusPerStep) {
    const sim::DeviceLock lock = sim::LockDevice();
    sim::Meshing& m = sim::MeshingState(lock);
    // A fresh state supplies the default origin, so a null origin restores it instead of keeping
    // the last one set.
    const sim::Meshing defaults;
    for (int axis = 0; axis < 3; ++axis) {
        m.scanOrigin[axis] = origin != nullptr ? origin[axis] : defaults.scanOrigin[axis];
    }
    // Negative values become 0. So does NaN, because std::max returns its first argument when the
    // comparison is false; keep 0.0f first.
    m.scanStart = std::max(0.0f, startRadius);
    m.scanGrowth = std::max(0.0f, radiusPerStep);
}
