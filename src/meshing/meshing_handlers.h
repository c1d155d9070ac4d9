// The scripting layer's handlers of the meshing client's start and stop
// (Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers).
#pragma once

#include <cstdint>

using StartedHandler = void (*)(uint64_t);
using StoppedHandler = void (*)();

// Values passed to the started handler.
inline constexpr uint64_t kStartedPointClouds = 0x1000000;  // 16777216
inline constexpr uint64_t kStartedMeshes = 0x400000;        // 4194304
