// The meshing provider of the loaded plug-in without any vendor library:
// Initialize succeeds over the fallback table, Start fails, and passes still
// report.
#include "meshing/meshing_exports.h"
#include "meshing_fixture.h"

namespace {

TEST_F(MeshingTest, NoLibraryInitializeSucceedsStartFailsAndPassesReportNothing) {
    Load();
    for (const auto& registration : m_Host->LifecycleRegistrations()) {
        if (registration.id == "MagicLeap-Mesh") m_Lifecycle = registration.provider;
    }
    ASSERT_NE(m_Lifecycle, nullptr);
    ASSERT_EQ(m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData), 0);
    EXPECT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData), 1);
    m_Client = std::make_unique<veyrahost::MeshingClient>(*m_Host);
    ASSERT_TRUE(m_Client->Found());
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(m_Infos.allocations, 1u);
    EXPECT_TRUE(m_Infos.infos.empty());
    EXPECT_EQ(sim_total_call_count(), 0u);
    m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    m_Lifecycle = nullptr;
    const auto registerHandlers =
        PLUGIN_EXPORT(Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers);
    EXPECT_EQ(registerHandlers(nullptr, nullptr), 0);
}

}  // namespace
