// What the engine relies on from the plug-in, as the host simulator checks
// it on every call the plug-in makes into the host and on every record the
// plug-in hands back: one named check per rule, and the violations found,
// each with the host's frame, the entry or callback where it was seen, and
// what was wrong.
//
// Threads: plain data; HostSimulator keeps the list behind its mutex.
#pragma once

#include <cstdint>
#include <string>

namespace veyrahost {

enum class ContractCheck : uint8_t {
    // A device state value for a feature the device's definition lacks, or
    // of another kind or size than the feature was described with.
    Feature,
    // A pose that is not finite or whose rotation is not a unit quaternion;
    // a projection that is not finite, of an unknown kind, or singular.
    Pose,
    // A device state value for a device that is not connected.
    DisconnectedDevice,
    // A texture id queried or destroyed that was never created or is gone.
    Texture,
    // A render pass naming a texture the host does not hold, or a frame
    // description whose counts and indices leave its room.
    RenderPass,
    // A mesh whose indices point past its vertices, or whose counts and
    // arrays disagree.
    Mesh,
    // An entry of the graphics thread (creating or querying a texture)
    // called from another thread, or an entry of the main side
    // (registrations, input, meshing) called from the graphics thread.
    Thread,
    // A registered callback record that is null or has an empty entry at a
    // position the engine calls.
    Registration,
};
inline constexpr uint32_t kContractCheckCount = 8;

// The check's name as reports print it ("feature", "render pass", ...).
const char* ContractCheckName(ContractCheck check);

struct ContractViolation {
    uint64_t frame;  // HostSimulator::Frame() when it was seen
    ContractCheck check;
    std::string entry;  // the host entry or callback ("SetRotation", "PrepareNextFrame")
    std::string details;
};

// One line: "frame 3: feature: SetBoolean: device 0 has no feature 99 ...".
std::string DescribeViolation(const ContractViolation& violation);

}  // namespace veyrahost
