// The input provider's lifecycle matrix (lifecycle_matrix.h). Between calls
// the host updates a frame and asks for the origin modes through the record
// it kept, the controller tracker is switched on and read back, a feedback
// pattern is started, and the devices the host sees connected are compared
// with the provider's state.
#include <set>

#include "host_records.h"
#include "input/input_exports.h"
#include "lifecycle_matrix.h"
#include "plugin_fixture.h"
#include "simdevice/input_control.h"
#include "simdevice/perception_control.h"
#include "veyrahost/boundary/input_records.h"
#include "veyrahost/host_input.h"

namespace {

using lifecycle::Call;
using veyrahost::InputProviderCallbacks;
using veyrahost::LifecycleProvider;

constexpr uint64_t kHandle = 0x1D;
constexpr uint32_t kHeadset = 2;

class InputSubject : public lifecycle::Subject {
public:
    explicit InputSubject(veyrahost::HostSimulator& host) : m_Host(host) {
        m_Lifecycle = FindLifecycle(host, "MagicLeap-Input");
        if (m_Lifecycle == nullptr) return;
        m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData);
        m_Record = LastRegistered<InputProviderCallbacks>(host, veyrahost::HostInterface::Input);
        m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
    }
    bool Ready() const { return m_Lifecycle != nullptr && m_Record != nullptr; }

    void Apply(Call call) override {
        switch (call) {
            case Call::Initialize:
                EXPECT_EQ(m_Lifecycle->Initialize(kHandle, m_Lifecycle->userData), 0);
                if (m_State == State::None) m_State = State::Idle;
                break;
            case Call::Start:
                // A started provider refuses a second Start (its headset is
                // connected already) and stays started.
                EXPECT_EQ(m_Lifecycle->Start(kHandle, m_Lifecycle->userData),
                          m_State == State::Idle ? 0 : 1);
                if (m_State == State::Idle) m_State = State::Started;
                break;
            case Call::Stop:
                m_Lifecycle->Stop(kHandle, m_Lifecycle->userData);
                if (m_State == State::Started) m_State = State::Idle;
                break;
            case Call::Shutdown:
                m_Lifecycle->Shutdown(kHandle, m_Lifecycle->userData);
                m_State = State::None;
                break;
        }
    }

    void Probe() override {
        const bool started = m_State == State::Started;
        // Without a controller source (not started) the update fails.
        EXPECT_EQ(m_Record->UpdateFrame(kHandle, m_Record->userData, 0), started ? 0 : 1);
        uint32_t modes = 0;
        EXPECT_EQ(m_Record->QueryOriginModes(kHandle, m_Record->userData, &modes),
                  m_State == State::None ? 1 : 0);
        EXPECT_EQ(m_Record->UpdateFrame(kHandle, m_Record->userData, 7),
                  m_State == State::None ? 1 : 0);

        const std::set<uint32_t> connected = Connected();
        EXPECT_EQ(connected.count(kHeadset), started ? 1u : 0u);
        if (!started) {
            EXPECT_TRUE(connected.empty());
        }

        // The exports work on the live controller source only.
        LOADED_EXPORT(m_Host, Veyra_InputSetControllerTrackerActive)(1);
        EXPECT_EQ(LOADED_EXPORT(m_Host, Veyra_InputGetControllerTrackerActive)(), started ? 1 : 0);
        EXPECT_EQ(LOADED_EXPORT(m_Host, Veyra_StartControllerFeedbackPatternVibe)(0, 1, 1),
                  started ? 1 : 0);
        EXPECT_EQ(sim_controller_tracker_count(), started ? 1u : 0u);
        EXPECT_EQ(sim_input_service_count(), started ? 1u : 0u);
    }

    void ExpectNothingLeft() override {
        EXPECT_TRUE(Connected().empty());
        EXPECT_EQ(sim_controller_tracker_count(), 0u);
        EXPECT_EQ(sim_input_service_count(), 0u);
        EXPECT_EQ(sim_head_tracker_count(), 0u);
        EXPECT_EQ(sim_perception_running(), 0u);
    }

private:
    enum class State { None, Idle, Started };

    // The devices connected as the host saw the connections arrive.
    std::set<uint32_t> Connected() const {
        std::set<uint32_t> connected;
        for (const auto& [change, id] : veyrahost::InputConnections(m_Host)) {
            if (change == '+') connected.insert(id);
            if (change == '-') connected.erase(id);
        }
        return connected;
    }

    veyrahost::HostSimulator& m_Host;
    const LifecycleProvider* m_Lifecycle = nullptr;
    const InputProviderCallbacks* m_Record = nullptr;
    State m_State = State::None;
};

class InputLifecycleMatrix : public PluginTest {};

TEST_F(InputLifecycleMatrix, EveryOrderOfTheLifecycleCalls) {
    Load();
    InputSubject subject(*m_Host);
    ASSERT_TRUE(subject.Ready());
    lifecycle::RunMatrix(subject);
}

}  // namespace
