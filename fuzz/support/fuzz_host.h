// A strict host for the fuzz targets: the engine's interfaces, handed to the
// plug-in through ZylkoPluginLoad as the engine does, which registers the
// three lifecycle records with it. Each entry checks what the plug-in hands
// over against what this host gave out (feature indices and value types,
// texture ids, room for mesh infos, index ranges of meshes) and fails the run
// (FuzzFail) where a real host would read out of bounds or misreport; the
// answers the plug-in asks for (statuses, texture ids, rooms) come from the
// fuzz input.
//
// One host per process (the plug-in keeps the registry for good); Reset
// forgets what the previous run left.
//
// Threads: the fuzzing thread only.
#pragma once

#include <cstdint>
#include <set>

#include "core/host_display_records.h"
#include "core/host_input_records.h"
#include "core/host_interfaces.h"
#include "core/host_meshing_records.h"

namespace fuzzhost {

inline constexpr uint64_t kSubsystemHandle = 0x5A;
inline constexpr uint32_t kOpenGLRenderer = 17;

// The host's lifecycle calls on one subsystem's registered record.
class Lifecycle {
public:
    explicit Lifecycle(LifecycleProvider* const& record) : m_Record(record) {}
    int32_t Initialize() { return m_Record->Initialize(kSubsystemHandle, m_Record->userData); }
    int32_t Start() { return m_Record->Start(kSubsystemHandle, m_Record->userData); }
    void Stop() { m_Record->Stop(kSubsystemHandle, m_Record->userData); }
    void Shutdown() { m_Record->Shutdown(kSubsystemHandle, m_Record->userData); }

private:
    LifecycleProvider* const& m_Record;
};

// Loads the plug-in's entry on first use; forgets the previous run's state.
void Reset();

// What HostGraphics reports; the OpenGL renderer after Reset.
void SetRenderer(uint32_t renderer);

Lifecycle DisplayLifecycle();
Lifecycle InputLifecycle();
Lifecycle MeshingLifecycle();

// Display: the graphics-thread callbacks the plug-in registered (or null),
// and the host textures it holds.
GraphicsThreadProvider* GraphicsThread();
const std::set<uint32_t>& LiveTextures();

// Input: the provider callbacks the plug-in registered (or null), and the
// devices as the host sees them. Describe runs DescribeDevice for a device
// the host was told of, Report its ReportDeviceState; both return the
// plug-in's status.
InputProviderCallbacks* InputCallbacks();
const std::set<uint32_t>& ConnectedDevices();
int32_t Describe(uint32_t id);
int32_t Report(uint32_t id, uint32_t type);
// Every connected device described once since its connection, then
// reported; as the host does each frame.
void ReportConnectedDevices(uint32_t type);

// Meshing: the mesh callbacks the plug-in registered (or null), and the ids
// of the last report.
MeshProviderCallbacks* MeshCallbacks();
const std::set<MeshId>& ReportedMeshes();

}  // namespace fuzzhost
