// The meshing section: the meshing provider started through its lifecycle
// record, bounds, batch size and density set through the exports, and a
// pipeline pass each frame (or every few): the mesh infos asked for, every
// new or changed block acquired and released, the room as the host received
// it written as PLY at the end.
#include <cstdio>
#include <map>

#include "sections.h"
#include "simdevice/meshing_control.h"
#include "terminal.h"
#include "veyrahost/host_meshing.h"

namespace {

using veyrahost::kMeshTopologyTriangles;
using veyrahost::LifecycleProvider;
using veyrahost::MeshId;
using veyrahost::MeshInfo;

// Initialize, Start, Stop and Shutdown all receive this one handle, so the provider sees the same
// instance through its whole lifecycle.
constexpr uint64_t kMeshingHandle = 0x3E;

// One call of a lifecycle handler, stamped with the session frame it came in. The value has a
// meaning only when started is true; a stop stores 0.
struct HandlerCall {
    uint32_t frame;
    bool started;
    uint64_t value;
};

// The handlers are plain functions: they reach the running section here.
std::vector<HandlerCall>* g_HandlerCalls = nullptr;
// Read without a null test by the handlers, which check only g_HandlerCalls. Both pointers
// therefore have to be set before the handlers are registered.
const SessionContext* g_HandlerSession = nullptr;

// Does nothing unless a section has put its list in g_HandlerCalls. A start during set-up is
// recorded with frame 0, because Run sets the current frame to 0 before it starts the sections.
void OnStarted(uint64_t value) {
    if (g_HandlerCalls) g_HandlerCalls->push_back({g_HandlerSession->CurrentFrame(), true, value});
}
void OnStopped() {
    if (g_HandlerCalls) g_HandlerCalls->push_back({g_HandlerSession->CurrentFrame(), false, 0});
}

// Puts a recorded call into words for both the printed report and the JSON. Two start values have
// a wording of their own; another value, say 5, becomes "started with an unexpected value 5" in
// decimal.
std::string HandlerWords(const HandlerCall& call) {
    if (!call.started) return "stopped";
    if (call.value == 0x400000) return "started, meshes as triangles (0x400000)";
    if (call.value == 0x1000000) return "started, meshes as point clouds (0x1000000)";
    return "started with an unexpected value " + std::to_string(call.value);
}

// Holds the host's copy of the room in m_Received and brings it up to date in Pass. Start has to
// create m_Client before Frame does any work, and Finish reads the copy for the last time before
// the report is printed.
class MeshingSection : public Section {
public:
    // The meter's slot for the confidence export is reserved at construction; Finish needs it to
    // measure its single call.
    explicit MeshingSection(SessionContext& session)
        : m_ConfidenceSlot(session.Meter().AddExport("Veyra_MeshingAcquireConfidence")) {}

    const char* Name() const override { return "meshing"; }

    void Start(SessionContext& session) override {
        const PluginExports& e = session.Exports();
        // The provider is picked by its registered id. If none matches, m_Lifecycle stays null and
        // the check below reports it.
        for (const auto& registration : session.Host().LifecycleRegistrations()) {
            if (registration.id == "MagicLeap-Mesh") m_Lifecycle = registration.provider;
        }
        if (m_Lifecycle == nullptr || !e.MeshingSetBounds || !e.MeshingSetBatchSize ||
            !e.MeshingSetDensity || !e.Meshing_RegisterSubsystemLifecycleEventCallbackHandlers) {
            session.Fail("meshing", "no meshing provider registered, or meshing exports missing");
            return;
        }
        // Zero means success. After a failure the pointer is cleared again, so that Finish does
        // not stop and shut down a provider that never initialised.
        if (m_Lifecycle->Initialize(kMeshingHandle, m_Lifecycle->userData) != 0) {
            session.Fail("meshing", "the meshing provider did not initialise");
            m_Lifecycle = nullptr;
            return;
        }
        // The list and the session go in before the registration, since a handler may run as soon
        // as the plug-in knows it and uses both.
        g_HandlerCalls = &m_Handlers;
        g_HandlerSession = &session;
        e.Meshing_RegisterSubsystemLifecycleEventCallbackHandlers(OnStarted, OnStopped);
        // Bounds in the host's convention: the device's centre with z negated.
        const MeshingScript& m = session.Scene().meshing;
        const float centre[3] = {m.boundsCentre[0], m.boundsCentre[1], -m.boundsCentre[2]};
        // The identity rotation with w last: the bounds stay aligned with the axes.
        const float rotation[4] = {0, 0, 0, 1};
        e.MeshingSetBounds(centre, rotation, m.boundsExtents.data());
        e.MeshingSetBatchSize(static_cast<int32_t>(m.batchSize));
        // A failed start is recorded but does not end the method: the client is still made, and
        // Finish still stops and shuts down the provider.
        if (m_Lifecycle->Start(kMeshingHandle, m_Lifecycle->userData) != 0) {
            session.Fail("meshing", "the meshing provider did not start");
        }
        e.MeshingSetDensity(m.density);  // re-creates the client in the first idle pass
        m_Client = std::make_unique<veyrahost::MeshingClient>(session.Host());
        // Without the callbacks the client stays in place but unusable, and Frame returns at once
        // on each call.
        if (!m_Client->Found()) session.Fail("meshing", "no mesh provider callbacks registered");
    }

    // Applies the bounds changes due, runs a pass when one is due, then fills the record. Between
    // passes the block and vertex counts repeat those of the last pass, while the changed count is
    // 0.
    void Frame(SessionContext& session, uint32_t frame, FrameRecord& record) override {
        if (!m_Client || !m_Client->Found()) return;
        // Bounds changes are matched against the script's frame number, which ScriptFrame derives
        // from the session's frame.
        const uint32_t script = session.Scene().ScriptFrame(frame);
        // Changes go in before the pass, so a pass in the same frame already asks with the new
        // bounds set.
        for (const BoundsChange& change : session.Scene().meshing.boundsChanges) {
            if (change.frame != script || !session.Exports().MeshingSetBounds) continue;
            const float centre[3] = {change.centre[0], change.centre[1], -change.centre[2]};
            const float rotation[4] = {0, 0, 0, 1};
            session.Exports().MeshingSetBounds(centre, rotation, change.extents.data());
        }
        const uint32_t every = session.Scene().meshing.every;
        // With every at 3, passes fall on frames 3, 6 and 9. The value has to be at least 1, as it
        // is the divisor here.
        if (frame % every == 0) Pass(session, frame);
        record.meshBlocks = static_cast<uint32_t>(m_Received.size());
        record.meshVertices = m_Vertices;
        record.meshChanged = m_ChangedThisFrame;
        // Reset only after the record has taken it. Pass relies on starting from 0, both for the
        // count and for its test of a complete room.
        m_ChangedThisFrame = 0;
    }

    // The order matters: the confidence is asked for while the provider still runs, the provider
    // is then stopped and shut down, and only after that are the device's live objects counted.
    void Finish(SessionContext& session) override {
        if (m_Lifecycle == nullptr) return;
        const PluginExports& e = session.Exports();
        if (!m_Received.empty() && e.MeshingAcquireConfidence) {
            // The map is ordered, so this is the block with the lowest id. The id is copied to a
            // local because the exports take its address.
            const MeshId first = m_Received.begin()->first;
            uint32_t count = 0;
            const float* values = session.Meter().Measure(
                m_ConfidenceSlot, [&] { return e.MeshingAcquireConfidence(&first, &count); });
            m_ConfidenceCount = count;
            // The first value is copied out before the release below, after which the array must
            // not be read. A null array or a count of 0 gives 0.
            m_FirstConfidence = values != nullptr && count != 0 ? values[0] : 0.0f;
            if (e.MeshingReleaseConfidence) e.MeshingReleaseConfidence(&first);
        }
        WritePly(session);
        m_Lifecycle->Stop(kMeshingHandle, m_Lifecycle->userData);
        m_Lifecycle->Shutdown(kMeshingHandle, m_Lifecycle->userData);
        // Cleared after Stop and Shutdown, so a stop handler called from within them is still
        // recorded; a later call finds null and does nothing.
        g_HandlerCalls = nullptr;
        // Counted after Shutdown, when the plug-in should hold nothing more on the device;
        // anything above 0 is reported as a failure.
        m_RequestsLeft = sim_meshing_live_requests();
        m_ClientsLeft = sim_meshing_live_clients();
        if (m_RequestsLeft != 0 || m_ClientsLeft != 0) {
            session.Fail("meshing", "device requests or clients left after Shutdown");
        }
    }

    void Print(const SessionContext& session) const override {
        PrintHeading("meshing",
                     "the room as the host received it: blocks are the device's 1 m cells, "
                     "vertices in the host convention");
        if (m_Lifecycle == nullptr && m_Handlers.empty()) {
            std::printf("  the meshing provider did not run\n");
            return;
        }
        for (const HandlerCall& call : m_Handlers) {
            std::printf("  frame %5u: lifecycle handler: %s\n", call.frame,
                        HandlerWords(call).c_str());
        }
        // Growth: at each second and when the room completed.
        const uint32_t rate = session.Scene().frameRate;
        for (const FrameRecord& r : session.Records()) {
            // Frame 0 is the set-up and the frame after the last is the tear-down; neither was
            // played, so neither gets a row.
            if (r.frame == 0 || r.frame > session.Frames()) continue;
            // At a rate of 60 with the room complete at frame 75, the rows are 60, 75, 120 and so
            // on. An incomplete room leaves m_CompleteFrame at 0, which matches no row here.
            if (r.frame % rate != 0 && r.frame != m_CompleteFrame) continue;
            std::printf("  frame %5u (%6.2f s): %4u blocks, %6u vertices%s\n", r.frame, r.seconds,
                        r.meshBlocks, r.meshVertices,
                        r.frame == m_CompleteFrame ? " - room complete" : "");
        }
        std::printf("  passes %u (GetMeshInfos failed in %u), meshes acquired %u (failed %u)\n",
                    m_Passes, m_FailedInfos, m_Acquired, m_FailedAcquires);
        std::printf(
            "  received: %zu blocks, %u vertices, %u triangles; scan saw %u of %u blocks "
            "in bounds, %s\n",
            m_Received.size(), m_Vertices, m_Triangles, m_Seen, m_InBounds,
            m_CompleteFrame != 0 ? "room complete" : "room NOT complete");
        if (m_ConfidenceCount != 0) {
            std::printf("  confidence of the first block: %u values, the first %.2f (0 to 1)\n",
                        m_ConfidenceCount, m_FirstConfidence);
        }
        if (!m_PlyPath.empty()) std::printf("  room mesh written: %s\n", m_PlyPath.c_str());
        std::printf("  after Shutdown: %u device requests and %u clients left\n", m_RequestsLeft,
                    m_ClientsLeft);
    }

    nlohmann::json Describe(const SessionContext&) const override {
        nlohmann::json handlers = nlohmann::json::array();
        for (const HandlerCall& call : m_Handlers) {
            handlers.push_back({{"frame", call.frame},
                                {"handler", call.started ? "started" : "stopped"},
                                {"value", call.value},
                                {"meaning", HandlerWords(call)}});
        }
        // A room that never completed gives a JSON null for completeAtFrame rather than the 0 that
        // the field uses for it.
        return {{"ran", m_Lifecycle != nullptr || !m_Handlers.empty()},
                {"passes", m_Passes},
                {"failedMeshInfos", m_FailedInfos},
                {"meshesAcquired", m_Acquired},
                {"failedAcquires", m_FailedAcquires},
                {"blocks", m_Received.size()},
                {"vertices", m_Vertices},
                {"triangles", m_Triangles},
                {"blocksInBounds", m_InBounds},
                {"blocksSeen", m_Seen},
                {"completeAtFrame",
                 m_CompleteFrame != 0 ? nlohmann::json(m_CompleteFrame) : nlohmann::json()},
                {"handlers", handlers},
                {"requestsLeft", m_RequestsLeft},
                {"clientsLeft", m_ClientsLeft},
                {"ply", m_PlyPath}};
    }

private:
    // Brings m_Received in line with the device's current list: blocks are carried over, fetched
    // or dropped, then the totals are worked out again.
    void Pass(SessionContext& session, uint32_t frame) {
        ++m_Passes;
        // On failure the method leaves before touching m_Received, so the blocks and totals of the
        // last good pass stay valid.
        if (m_Client->GetMeshInfos(&m_Infos) != 0) {
            ++m_FailedInfos;
            session.Fail("meshing", "GetMeshInfos failed");
            return;
        }
        // Blocks no longer listed are gone; new or changed ones are fetched.
        std::map<MeshId, veyrahost::MeshOutput> kept;
        // Only listed blocks reach kept, which replaces m_Received after the loop; that is how a
        // block missing from the list disappears without an explicit erase.
        for (const MeshInfo& info : m_Infos.infos) {
            auto found = m_Received.find(info.id);
            const bool fresh = found == m_Received.end();
            // A known block's mesh is moved, not copied. If it is unchanged it goes straight on to
            // kept without a call to the provider.
            veyrahost::MeshOutput mesh = fresh ? veyrahost::MeshOutput{} : std::move(found->second);
            if (fresh || info.changed != 0) {
                // Counted before the acquire, so a block whose acquire fails still counts as
                // changed and keeps this pass from completing the room.
                ++m_ChangedThisFrame;
                if (m_Client->AcquireMesh(info.id, &mesh) == 0) {
                    ++m_Acquired;
                } else {
                    ++m_FailedAcquires;
                    session.Fail("meshing", "AcquireMesh failed");
                }
                // Released after a failed acquire as well, so each acquire is paired with one
                // release.
                m_Client->ReleaseMesh(info.id);
            }
            kept[info.id] = std::move(mesh);
        }
        m_Received = std::move(kept);
        // Totals are summed afresh because blocks can shrink or vanish. Vertices are three floats
        // each and triangles three indices each: 12 floats and 6 indices add 4 vertices and 2
        // triangles. Meshes of another topology add vertices only.
        m_Vertices = 0;
        m_Triangles = 0;
        for (const auto& [id, mesh] : m_Received) {
            m_Vertices += static_cast<uint32_t>(mesh.vertices.size() / 3);
            if (mesh.topology == kMeshTopologyTriangles) {
                m_Triangles += static_cast<uint32_t>(mesh.indices.size() / 3);
            }
        }
        m_Seen = sim_meshing_blocks_seen();
        m_InBounds = sim_meshing_blocks_in_bounds();
        // The device calling the room complete is not enough: this pass must also have found
        // nothing new or changed, so the host's copy has caught up. Only the first such frame is
        // kept.
        if (m_CompleteFrame == 0 && m_ChangedThisFrame == 0 && sim_meshing_room_complete() != 0) {
            m_CompleteFrame = frame;
        }
    }

    // The list passed to the writer points into m_Received instead of copying the meshes, so the
    // map must not change until the write returns.
    void WritePly(SessionContext& session) {
        std::vector<veyrahost::NamedMesh> meshes;
        for (const auto& [id, mesh] : m_Received) meshes.push_back({id, &mesh});
        const std::string path = session.Output().FileName("room_mesh.ply");
        std::string error;
        if (veyrahost::WriteMeshesAsPly(path, meshes, &error)) {
            session.Output().NoteWritten(path);
            // Set only after a successful write, so the report names a file only when there is
            // one.
            m_PlyPath = path;
        } else {
            session.Output().NoteFailure(error);
        }
    }

    uint32_t m_ConfidenceSlot;
    // Belongs to the host's registration and is not freed here. Null means that no provider was
    // found or that it did not initialise.
    const LifecycleProvider* m_Lifecycle = nullptr;
    std::unique_ptr<veyrahost::MeshingClient> m_Client;
    veyrahost::MeshInfoOutput m_Infos;
    // Ordered by id, which fixes both the order of the blocks handed to the PLY writer and which
    // block counts as the first.
    std::map<MeshId, veyrahost::MeshOutput> m_Received;
    std::vector<HandlerCall> m_Handlers;
    uint32_t m_Passes = 0, m_FailedInfos = 0, m_Acquired = 0, m_FailedAcquires = 0;
    uint32_t m_Vertices = 0, m_Triangles = 0, m_ChangedThisFrame = 0;
    // m_CompleteFrame uses 0 for "not yet", which works because passes run from frame 1 on.
    uint32_t m_Seen = 0, m_InBounds = 0, m_CompleteFrame = 0;
    uint32_t m_ConfidenceCount = 0;
    float m_FirstConfidence = 0;
    uint32_t m_RequestsLeft = 0, m_ClientsLeft = 0;
    std::string m_PlyPath;
};

}  // namespace

std::unique_ptr<Section> MakeMeshingSection(SessionContext& session) {
    return std::make_unique<MeshingSection>(session);
}
