// The meshing provider's lifecycle matrix (lifecycle_matrix.h). Between
// calls the settings exports and the handler registration run, the host runs
// a pipeline pass through the record it kept and acquires every block with
// data, the confidence of one block is read, and the vendor client and the
// lifecycle handlers are compared with the provider's state.
#include <atomic>

#include "export_signatures.h"
#include "host_records.h"
#include "lifecycle_matrix.h"
#include "meshing/meshing_exports.h"
#include "plugin_fixture.h"
#include "simdevice/meshing_control.h"
#include "veyrahost/host_meshing.h"

namespace {

using export_signatures::AcquireConfidence;
using export_signatures::ReleaseConfidence;
using lifecycle::Call;
using veyrahost::LifecycleProvider;
using veyrahost::MeshId;
using veyrahost::MeshInfo;

// Every lifecycle call in this test passes this same value as its handle.
constexpr uint64_t kHandle = 0x3E;

// The handlers take no user pointer, so their counts live outside the subject. They are running
// totals that are not reset between sequences: Apply compares the difference made by one call, and
// ExpectNothingLeft compares the totals.
std::atomic<int> g_Started{0};
std::atomic<int> g_Stopped{0};
void CountStarted(uint64_t) { ++g_Started; }
void CountStopped() { ++g_Stopped; }

// Models the provider as three states. Initialize leads from None to Provider, a Start from there
// to Client, Shutdown from any state back to None, and Stop changes nothing. For Start,
// Initialize, Start, Stop, Shutdown the model expects results 1, 0, 0 from the first three calls,
// one started event at the second Start and one stopped event at the Shutdown.
class MeshingSubject : public lifecycle::Subject {
public:
    // The client is made between an Initialize and a Shutdown and then kept, so that Probe can
    // call through it in state None too. The Shutdown also makes the model's first state, None,
    // true. If no lifecycle record is found, m_Client stays null and Ready reports false.
    explicit MeshingSubject(veyrahost::HostSimulator& host) : m_Host(host) {
        m_Lifecycle = FindLifecycle(host, "MagicLeap-Mesh");
        if (m_Lifecycle == nullptr) return;
        m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData);
        m_Client = std::make_unique<veyrahost::MeshingClient>(host);
        m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    }
    // Must hold before the matrix runs, since Apply and Probe use both pointers without a check.
    bool Ready() const { return m_Lifecycle != nullptr && m_Client && m_Client->Found(); }
    // Meshes the host received over the whole matrix.
    size_t Acquired() const { return m_Acquired; }

    // Each case compares the result with the state before the call and only then moves the model
    // on, so the order of expectation and assignment matters.
    void Apply(Call call) override {
        const int started = g_Started, stopped = g_Stopped;
        switch (call) {
            case Call::Initialize:
                EXPECT_EQ(m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData), 0);
                // A repeated Initialize must not take the model from Client back to Provider: the
                // client is still expected to be live.
                if (m_State == State::None) m_State = State::Provider;
                break;
            case Call::Start:
                // Start fails only when nothing is initialized. A second Start in state Client
                // returns 0 as well, but without a started event.
                EXPECT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData),
                          m_State == State::None ? 1 : 0);
                // The handler hears of a new client only.
                EXPECT_EQ(g_Started - started, m_State == State::Provider ? 1 : 0);
                if (m_State == State::Provider) m_State = State::Client;
                break;
            // The state stays as it is, so after Start, Stop the probe still expects one live
            // client, and another Start is expected to raise no event.
            case Call::Stop: m_Lifecycle->Stop(kHandle, m_Lifecycle->userData); break;
            case Call::Shutdown:
                m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
                // A stopped event belongs to a client: Initialize, Shutdown raises none,
                // Initialize, Start, Shutdown raises one.
                EXPECT_EQ(g_Stopped - stopped, m_State == State::Client ? 1 : 0);
                m_State = State::None;
                break;
        }
        if (call != Call::Start) {
            EXPECT_EQ(g_Started, started);
        }
        if (call != Call::Shutdown) {
            EXPECT_EQ(g_Stopped, stopped);
        }
    }

    void Probe() override {
        const bool provider = m_State != State::None;
        const float centre[3] = {0, 1.25f, 0}, rotation[4] = {0, 0, 0, 1}, extents[3] = {6, 3, 6};
        // The settings exports also run with no provider; no result is compared, the call itself
        // is the check.
        LOADED_EXPORT(m_Host, Veyra_MeshingSetBounds)(centre, rotation, extents);
        LOADED_EXPORT(m_Host, Veyra_MeshingSetBatchSize)(4);
        // The probe after an Initialize registers the handlers, so they are in place when a
        // following Start is expected to be counted.
        EXPECT_EQ(
            LOADED_EXPORT(m_Host, Veyra_Meshing_RegisterSubsystemLifecycleEventCallbackHandlers)(
                CountStarted, CountStopped),
            provider ? 1 : 0);

        veyrahost::MeshInfoOutput infos;
        // Success needs the provider only, not a client.
        EXPECT_EQ(m_Client->GetMeshInfos(&infos), provider ? 0 : 1);
        for (const MeshInfo& info : infos.infos) {
            veyrahost::MeshOutput mesh;
            EXPECT_EQ(m_Client->AcquireMesh(info.id, &mesh), 0);
            // Counts what was really submitted to the host, since a result of 0 alone does not
            // show that a mesh arrived.
            m_Acquired += mesh.submissions;
            EXPECT_EQ(m_Client->ReleaseMesh(info.id), 0);
        }
        veyrahost::MeshOutput unknown;
        // An id that names no block is refused by the acquire in every state, while its release
        // counts as success as long as there is a provider.
        EXPECT_EQ(m_Client->AcquireMesh(MeshId{~0ull, ~0ull}, &unknown), 1);
        EXPECT_EQ(m_Client->ReleaseMesh(MeshId{~0ull, ~0ull}), provider ? 0 : 1);
        if (!infos.infos.empty()) {
            uint32_t count = 0;
            const float* confidence =
                LOADED_EXPORT_AS(m_Host, AcquireConfidence, Veyra_MeshingAcquireConfidence)(
                    &infos.infos[0].id, &count);
            EXPECT_NE(confidence, nullptr);
            // Reading the last value touches the far end of the array. With a count of 0 the
            // unsigned index would wrap around, hence the guard.
            if (confidence != nullptr && count > 0) {
                EXPECT_GE(confidence[count - 1], 0.0f);
            }
            LOADED_EXPORT_AS(m_Host, ReleaseConfidence, Veyra_MeshingReleaseConfidence)
            (&infos.infos[0].id);
        }
        // No block is known in this state, so a fixed id stands in; the answer must be null
        // whatever the id.
        if (!provider) {
            uint32_t count = 0;
            EXPECT_EQ(LOADED_EXPORT_AS(m_Host, AcquireConfidence, Veyra_MeshingAcquireConfidence)(
                          &kAny, &count),
                      nullptr);
        }
        EXPECT_EQ(sim_meshing_live_clients(), m_State == State::Client ? 1u : 0u);
    }

    void ExpectNothingLeft() override {
        EXPECT_EQ(sim_meshing_live_clients(), 0u);
        EXPECT_EQ(sim_meshing_live_requests(), 0u);
        // Both are totals since the test began, so every started event so far must have been
        // matched by a stopped one.
        EXPECT_EQ(g_Started, g_Stopped);
    }

private:
    enum class State { None, Provider, Client };
    static constexpr MeshId kAny{0, 0};

    veyrahost::HostSimulator& m_Host;
    const LifecycleProvider* m_Lifecycle = nullptr;
    std::unique_ptr<veyrahost::MeshingClient> m_Client;
    State m_State = State::None;
    size_t m_Acquired = 0;
};

class MeshingLifecycleMatrix : public PluginTest {};

// With sequences of up to four calls there are 4 + 16 + 64 + 256 = 340, each run in both handle
// modes. The final count keeps the test from passing when no mesh was ever delivered.
TEST_F(MeshingLifecycleMatrix, EveryOrderOfTheLifecycleCalls) {
    Load();
    MeshingSubject subject(*m_Host);
    ASSERT_TRUE(subject.Ready());
    lifecycle::RunMatrix(subject);
    EXPECT_GT(subject.Acquired(), 0u);
}

}  // namespace
