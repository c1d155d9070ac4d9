// The perception section: perception started for a scripting-layer holder,
// the head's pose asked for each frame (after the input update took the
// frame's snapshot) and set beside the device's own head, and perception
// stopping when the last user lets go.
#include <cmath>
#include <cstdio>

#include "sections.h"
#include "simdevice/control.h"
#include "simdevice/perception_control.h"
#include "simdevice/vendor/conventions.h"
#include "terminal.h"
#include "veyrahost/boundary/pose.h"

namespace {

using simdevice::vendor::FrameUid;
using veyrahost::Pose;

constexpr double kPi = 3.14159265358979323846;
// Sets the spacing of the printed rows rather than an exact number of them, as the first and last
// frames are printed too.
constexpr uint32_t kRows = 10;

// Degrees about y of a quaternion whose turn is mostly about y.
float YawDegrees(float y, float w) {
    // Doubling the half angle can leave the range of a single turn, and the remainder brings it
    // back to -180 to 180. With y and w both -0.7071, atan2 gives -135 degrees, doubled -270, and
    // the result is 90, the same as for both signs positive.
    return static_cast<float>(std::remainder(2.0 * std::atan2(y, w) * 180.0 / kPi, 360.0));
}

// Holds one reference to perception from Start to Finish and compares two views of the head in
// between. Each later step depends on m_Running, so a section that could not start stays idle and
// reports that it did not run.
class PerceptionSection : public Section {
public:
    explicit PerceptionSection(SessionContext& session)
        : m_PoseSlot(session.Meter().AddExport("Veyra_TryGetTaggedPose")) {}

    const char* Name() const override { return "perception"; }

    void Start(SessionContext& session) override {
        const PluginExports& e = session.Exports();
        // Returning here leaves m_Running false, and no later method then calls one of these
        // exports.
        if (!e.RetainPerceptionStack || !e.ReleasePerceptionStack || !e.TryGetTaggedPose) {
            session.Fail("perception", "perception exports missing");
            return;
        }
        m_Holder = e.RetainPerceptionStack();
        // Read straight after the retain and kept for the report, because Settled looks at the
        // same count again once everyone has let go.
        m_RunningAfterRetain = sim_perception_running() > 0;
        if (m_Holder == nullptr)
            session.Fail("perception", "Veyra_RetainPerceptionStack gave no holder");
        if (e.RemoteInitialize) m_Remote = e.RemoteInitialize();
        // The head's frame id is fetched once, in its two halves, and reused for each frame's pose
        // request.
        sim_head_frame(&m_Head.first, &m_Head.second);
        m_Running = true;
    }

    void Frame(SessionContext& session, uint32_t frame, FrameRecord& record) override {
        if (!m_Running) return;
        float device[7];
        // The device fills a quaternion in elements 0 to 3, w last, and the position in 4 to 6.
        // Run has already moved the simulated clock to this frame, so both poses belong to the
        // same moment.
        sim_head_path_transform(sim_time_ns(), device);
        record.deviceHead = {device[4], device[5], device[6], YawDegrees(device[1], device[3])};
        Pose pose{};
        // Only the export call sits inside the measured lambda, which keeps the device query and
        // the conversion to yaw out of the figure.
        const uint8_t found = session.Meter().Measure(m_PoseSlot, [&] {
            return session.Exports().TryGetTaggedPose(&m_Head, "xrhost", &pose);
        });
        // This flag decides whether hostHead may be read: without a pose the record's values are
        // not filled in, and Print writes "no pose".
        record.hostHeadValid = found != 0;
        if (found != 0) {
            record.hostHead = {pose.position[0], pose.position[1], pose.position[2],
                               YawDegrees(pose.rotation[1], pose.rotation[3])};
            ++m_Posed;
        } else {
            session.Fail("perception", "no head pose (no snapshot this frame)");
        }
        ++m_Frames;
        (void)frame;
    }

    // Only lets go of the holder. Whether perception really stopped cannot be judged yet, as
    // sections made earlier finish after this one.
    void Finish(SessionContext& session) override {
        if (!m_Running) return;
        session.Exports().ReleasePerceptionStack(m_Holder);
    }

    // Perception stops only when its last user, maybe another section's
    // provider, has let go.
    void Settled(SessionContext& session) override {
        if (!m_Running) return;
        // Run calls Settled after each section's Finish and the device script's own, so startups
        // or snapshots still counted here are left over and become failures.
        m_StartupsLeft = sim_perception_running();
        m_SnapshotsLeft = sim_snapshot_live_count();
        m_Startups = sim_call_count("MLPerceptionStartup");
        m_Shutdowns = sim_call_count("MLPerceptionShutdown");
        if (m_StartupsLeft != 0) session.Fail("perception", "perception still running at the end");
        if (m_SnapshotsLeft != 0) session.Fail("perception", "snapshots left at the end");
    }

    void Print(const SessionContext& session) const override {
        PrintHeading("perception",
                     "the head as the device moves it (device convention) beside the pose "
                     "Veyra_TryGetTaggedPose reports for it (host convention: z and yaw change "
                     "sign)");
        if (!m_Running) {
            std::printf("  perception did not run\n");
            return;
        }
        std::printf("  Veyra_RetainPerceptionStack: perception %s\n",
                    m_RunningAfterRetain ? "running" : "NOT running");
        std::printf("  Veyra_RemoteInitialize: %s\n", m_Remote != 0
                                                          ? "true (remote server configured)"
                                                          : "false (no remote server configured)");
        std::printf("    %5s %7s | %-31s | %-31s\n", "frame", "time s", "device x y z, yaw degrees",
                    "host x y z, yaw degrees");
        const auto& records = session.Records();
        const uint32_t frames = session.Frames();
        // With 300 frames the step is 30 and the rows are 1, 30, 60 up to 300. With 10 frames or
        // fewer the step is 1 and each frame gets a row, which also avoids a step of 0.
        const uint32_t every = frames > kRows ? frames / kRows : 1;
        for (const FrameRecord& r : records) {
            // Skips the set-up and tear-down records. A long session that keeps no series has only
            // those two, so its table stays empty and the totals below carry the result.
            if (r.frame == 0 || r.frame > frames) continue;
            // The first and last frames are shown even off the step: 25 frames give a step of 2,
            // yet 1 and 25 are printed.
            if (r.frame != 1 && r.frame % every != 0 && r.frame != frames) continue;
            std::printf("    %5u %7.3f | %7.3f %7.3f %7.3f %7.2f |", r.frame, r.seconds,
                        r.deviceHead[0], r.deviceHead[1], r.deviceHead[2], r.deviceHead[3]);
            if (r.hostHeadValid) {
                std::printf(" %7.3f %7.3f %7.3f %7.2f\n", r.hostHead[0], r.hostHead[1],
                            r.hostHead[2], r.hostHead[3]);
            } else {
                std::printf(" no pose\n");
            }
        }
        std::printf("  head pose found in %u of %u frames\n", m_Posed, m_Frames);
        std::printf(
            "  after the last user let go: perception %s (%llu startups, %llu shutdowns), "
            "%u snapshots left\n",
            m_StartupsLeft == 0 ? "stopped" : "STILL RUNNING",
            static_cast<unsigned long long>(m_Startups),
            static_cast<unsigned long long>(m_Shutdowns), m_SnapshotsLeft);
    }

    // The leftover counts are those Settled read, so they describe the state after the tear-down
    // and not after this section's own release.
    nlohmann::json Describe(const SessionContext&) const override {
        return {{"ran", m_Running},
                {"framesWithPose", m_Posed},
                {"frames", m_Frames},
                {"remoteConfigured", m_Remote != 0},
                {"perceptionStartups", m_Startups},
                {"perceptionShutdowns", m_Shutdowns},
                {"runningAfterRelease", m_StartupsLeft != 0},
                {"snapshotsLeft", m_SnapshotsLeft}};
    }

private:
    uint32_t m_PoseSlot;
    // Set as the last step of Start, and never cleared: after the session it tells the reports
    // that the section ran.
    bool m_Running = false;
    bool m_RunningAfterRetain = false;
    // What the retain returned; the release in Finish has to be given the same pointer.
    void* m_Holder = nullptr;
    uint8_t m_Remote = 0;
    FrameUid m_Head{};
    uint32_t m_Posed = 0, m_Frames = 0;
    uint32_t m_StartupsLeft = 0, m_SnapshotsLeft = 0;
    uint64_t m_Startups = 0, m_Shutdowns = 0;
};

}  // namespace

std::unique_ptr<Section> MakePerceptionSection(SessionContext& session) {
    return std::make_unique<PerceptionSection>(session);
}
