// The meshing provider of the built plug-in, started through its lifecycle
// record over the simulated room, with the host's mesh outputs.
#pragma once

#include <map>

#include "meshing/meshing_exports.h"
#include "plugin_fixture.h"
#include "simdevice/meshing_control.h"
#include "veyrahost/host_meshing.h"

// The records are the host's (veyrahost/boundary/meshing_records.h).
class MeshingTest : public PluginTest {
protected:
    using LifecycleProvider = veyrahost::LifecycleProvider;
    using MeshId = veyrahost::MeshId;
    using MeshInfo = veyrahost::MeshInfo;

    static constexpr uint64_t kHandle = 0x3E;

    // Loads the plug-in and runs Initialize; the room's bounds are set.
    void InitializeMeshing() {
        Load();
        for (const auto& registration : m_Host->LifecycleRegistrations()) {
            if (registration.id == "MagicLeap-Mesh") m_Lifecycle = registration.provider;
        }
        ASSERT_NE(m_Lifecycle, nullptr);
        ASSERT_EQ(m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData), 0);
        m_Client = std::make_unique<veyrahost::MeshingClient>(*m_Host);
        ASSERT_TRUE(m_Client->Found());
        const float centre[3] = {0, 1.25f, 0}, rotation[4] = {0, 0, 0, 1}, extents[3] = {6, 3, 6};
        PLUGIN_EXPORT(Veyra_MeshingSetBounds)(centre, rotation, extents);
    }
    void StartMeshing() {
        InitializeMeshing();
        ASSERT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData), 0);
    }
    void TearDown() override {
        if (m_Lifecycle != nullptr) m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    }

    // One pass; acquires every changed block into m_Meshes. The pass's status.
    int32_t Pass() {
        m_Infos = {};
        const int32_t status = m_Client->GetMeshInfos(&m_Infos);
        for (const MeshInfo& info : m_Infos.infos) {
            if (info.changed == 0) continue;
            veyrahost::MeshOutput mesh;
            m_Acquired += m_Client->AcquireMesh(info.id, &mesh) == 0;
            m_Meshes[info.id] = std::move(mesh);
        }
        return status;
    }
    // Passes until the simulated room is meshed; false after `limit` passes.
    bool PassUntilComplete(int limit = 100) {
        for (int i = 0; i < limit; ++i) {
            if (Pass() != 0) return false;
            if (sim_meshing_room_complete() != 0) return true;
        }
        return false;
    }

    const LifecycleProvider* m_Lifecycle = nullptr;
    std::unique_ptr<veyrahost::MeshingClient> m_Client;
    veyrahost::MeshInfoOutput m_Infos;
    std::map<MeshId, veyrahost::MeshOutput> m_Meshes;
    size_t m_Acquired = 0;
};
