// The display provider's lifecycle matrix (lifecycle_matrix.h). Between
// calls the graphics thread submits the frame it holds, starts or stops the
// vendor client (in turn, so that a client and a held frame live across
// every lifecycle call), prepares the next frame and keeps it, and the
// render parameters are set and read back.
#include "display/display_exports.h"
#include "host_records.h"
#include "lifecycle_matrix.h"
#include "plugin_fixture.h"
#include "simdevice/graphics_control.h"
#include "simdevice/perception_control.h"
#include "veyrahost/boundary/display_records.h"
#include "veyrahost/graphics_thread.h"

namespace {

using lifecycle::Call;
using veyrahost::FrameHints;
using veyrahost::GraphicsThreadProvider;
using veyrahost::GraphicsThreadStartRecord;
using veyrahost::LifecycleProvider;
using veyrahost::NextFrameDesc;

constexpr uint64_t kHandle = 0xD15;

class DisplaySubject : public lifecycle::Subject {
public:
    DisplaySubject(veyrahost::HostSimulator& host, veyrahost::GraphicsThread& thread)
        : m_Host(host), m_Thread(thread) {
        m_Lifecycle = FindLifecycle(host, "MagicLeap-Display");
        // The record the host keeps, learnt from one Initialize.
        if (m_Lifecycle == nullptr) return;
        m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData);
        m_Record = LastRegisteredRecord();
        m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    }
    bool Ready() const { return m_Lifecycle != nullptr && m_Record != nullptr; }
    // Frames with a pass to render over the whole matrix.
    size_t FramesRendered() const { return m_FramesRendered; }

    void Apply(Call call) override {
        switch (call) {
            case Call::Initialize: {
                const size_t before = Registrations();
                EXPECT_EQ(m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData), 0);
                // Registered on every Initialize, always the same record.
                EXPECT_EQ(Registrations(), before + 1);
                EXPECT_EQ(LastRegisteredRecord(), m_Record);
                m_Initialized = true;
                break;
            }
            case Call::Start:
                EXPECT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData), 0);
                break;
            case Call::Stop: m_Lifecycle->Stop(kHandle, m_Lifecycle->userData); break;
            case Call::Shutdown:
                m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
                m_Initialized = false;
                m_ClientStarted = false;
                break;
        }
    }

    void Probe() override {
        const int32_t refused = m_Initialized ? 0 : 1;
        int32_t submitted = -1, toggled = -1, prepared = -1;
        NextFrameDesc next{};
        next.renderPassCount = 99;
        m_Thread.Run([&] {
            submitted = m_Record->SubmitFrame(kHandle, m_Record->userData);
            if (m_ClientStarted) {
                toggled = m_Record->StopOnGraphicsThread(kHandle, m_Record->userData);
            } else {
                GraphicsThreadStartRecord start{};
                toggled = m_Record->StartOnGraphicsThread(kHandle, m_Record->userData, &start);
            }
            const FrameHints hints{};
            prepared = m_Record->PrepareNextFrame(kHandle, m_Record->userData, &hints, &next);
        });
        EXPECT_EQ(submitted, refused) << "SubmitFrame";
        EXPECT_EQ(toggled, refused)
            << (m_ClientStarted ? "StopOnGraphicsThread" : "StartOnGraphicsThread");
        if (m_Initialized) m_ClientStarted = !m_ClientStarted;
        EXPECT_EQ(prepared, refused) << "PrepareNextFrame";
        // A frame to render exactly while a client is started.
        if (m_Initialized) {
            EXPECT_EQ(next.renderPassCount, m_ClientStarted ? 1u : 0u);
            m_FramesRendered += next.renderPassCount;
        }

        SimGraphicsStats stats{};
        sim_graphics_stats(&stats);
        EXPECT_EQ(stats.liveClients, m_ClientStarted ? 1u : 0u);

        // The render parameters serve the scripting layer in every state.
        LOADED_EXPORT(m_Host, Veyra_RenderingSetParameter)("SurfaceScale", 0.75f);
        float scale = 0;
        EXPECT_EQ(LOADED_EXPORT(m_Host, Veyra_RenderingTryGetParameter)("SurfaceScale", &scale), 1);
        EXPECT_EQ(scale, 0.75f);
    }

    void ExpectNothingLeft() override {
        SimGraphicsStats stats{};
        sim_graphics_stats(&stats);
        EXPECT_EQ(stats.liveClients, 0u);
        EXPECT_EQ(m_Host.EntryCalls("CreateTexture"), m_Host.EntryCalls("DestroyTexture"));
        EXPECT_EQ(sim_head_tracker_count(), 0u);
        EXPECT_EQ(sim_perception_running(), 0u);
    }

private:
    size_t Registrations() const {
        size_t count = 0;
        for (const auto& registration : m_Host.ProviderRegistrations())
            count += registration.via == veyrahost::HostInterface::Display;
        return count;
    }
    const GraphicsThreadProvider* LastRegisteredRecord() const {
        return LastRegistered<GraphicsThreadProvider>(m_Host, veyrahost::HostInterface::Display);
    }

    veyrahost::HostSimulator& m_Host;
    veyrahost::GraphicsThread& m_Thread;
    const LifecycleProvider* m_Lifecycle = nullptr;
    const GraphicsThreadProvider* m_Record = nullptr;
    bool m_Initialized = false;
    bool m_ClientStarted = false;
    size_t m_FramesRendered = 0;
};

class DisplayLifecycleMatrix : public PluginTest {};

TEST_F(DisplayLifecycleMatrix, EveryOrderOfTheLifecycleCalls) {
    Load();
    veyrahost::GraphicsThread thread;
    DisplaySubject subject(*m_Host, thread);
    ASSERT_TRUE(subject.Ready());
    lifecycle::RunMatrix(subject);
    EXPECT_GT(subject.FramesRendered(), 0u);
}

}  // namespace
