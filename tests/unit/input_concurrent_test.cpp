// The controller callbacks arrive on the simulator's input-service thread
// while the host drives the provider: registration and removal racing a
// dispatch, connection events racing Stop, menu releases between updates.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "input/controller_data_source.h"
#include "support/input_fixture.h"

using namespace veyra::input;
using namespace veyra;

namespace {

class InputConcurrentTest : public InputProviderFixture {};

// Raises events on a thread of the test until stopped.
class EventStorm {
public:
    template <typename Raise>
    explicit EventStorm(Raise raise)
        : m_Thread([this, raise] {
              for (uint32_t i = 0; !m_Stop.load(); ++i) raise(i);
          }) {}
    ~EventStorm() {
        m_Stop.store(true);
        m_Thread.join();
        sim_input_wait_idle();
    }

private:
    std::atomic<bool> m_Stop{false};
    std::thread m_Thread;
};

TEST_F(InputConcurrentTest, ConnectEventsRaceStartAndStop) {
    {
        EventStorm storm([](uint32_t i) {
            if (i % 2 == 0) {
                sim_controller_connect(uint8_t(i / 2 % 2));
            } else {
                sim_controller_disconnect(uint8_t(i / 2 % 2));
            }
            if (i % 64 == 0) sim_input_wait_idle();
        });
        for (int round = 0; round < 40; ++round) {
            ASSERT_EQ(Start(), 0);
            for (int frame = 0; frame < 5; ++frame) m_Host.UpdateFrame();
            Stop();
            // Stopped: no listener runs any more, and nothing is connected.
            const size_t seen = m_Host.Connections().size();
            EXPECT_FALSE(Provider()->IsConnected(2));
            std::this_thread::yield();
            EXPECT_EQ(m_Host.Connections().size(), seen);
        }
    }
    EXPECT_TRUE(Provider()->m_ConnectedDevices.empty());
}

TEST_F(InputConcurrentTest, RemovedListenerIsNeverCalledOnceItsOwnerIsGone) {
    ControllerSourceRef source = AcquireControllerDataSource();
    struct Owner {
        std::atomic<uint32_t> calls{0};
        bool alive = true;
    };
    std::atomic<uint32_t> callsAfterRemoval{0};
    EventStorm storm([](uint32_t i) {
        sim_controller_button(uint8_t(i % 2), i % 8, uint8_t(i % 3 == 0));
        if (i % 128 == 0) sim_input_wait_idle();
    });
    for (int round = 0; round < 2000; ++round) {
        auto owner = std::make_unique<Owner>();
        Owner* raw = owner.get();
        const int32_t id =
            AddButtonListener(source, [raw, &callsAfterRemoval](uint32_t, uint8_t, uint32_t) {
                if (!raw->alive) callsAfterRemoval.fetch_add(1);
                raw->calls.fetch_add(1);
            });
        std::this_thread::yield();
        RemoveButtonListener(source, id);
        owner->alive = false;  // a call from here on would be a fault
        owner.reset();
    }
    EXPECT_EQ(callsAfterRemoval.load(), 0u);
    EXPECT_EQ(source->m_ButtonListeners.Size(), 0u);
}

TEST_F(InputConcurrentTest, MenuReleasesBetweenUpdatesPulseAtMostOncePerRelease) {
    StartWithControllers();
    std::atomic<uint32_t> released{0};
    uint32_t pulses = 0;
    {
        EventStorm storm([&](uint32_t i) {
            sim_controller_button(0, 4, 0);
            released.fetch_add(1);
            sim_input_wait_idle();
            std::this_thread::yield();
        });
        for (int frame = 0; frame < 3000; ++frame) {
            m_Host.UpdateFrame();
            m_Host.Report(0, 0);
            pulses += m_Host.Value(0, "Menu").As<uint8_t>();
        }
    }
    // Quiet again: one more release pulses in exactly the next update.
    m_Host.UpdateFrame();
    sim_controller_button(0, 4, 0);
    sim_input_wait_idle();
    m_Host.UpdateFrame();
    m_Host.Report(0, 0);
    EXPECT_EQ(m_Host.Value(0, "Menu").As<uint8_t>(), 1);
    m_Host.UpdateFrame();
    m_Host.Report(0, 0);
    EXPECT_EQ(m_Host.Value(0, "Menu").As<uint8_t>(), 0);
    // Racing releases may merge into one pulse, never make more than one each.
    EXPECT_LE(pulses, released.load());
}

TEST_F(InputConcurrentTest, ListenersMayChangeTheirRegistryWhileDispatched) {
    ControllerSourceRef source = AcquireControllerDataSource();
    std::atomic<int32_t> added{-1};
    std::atomic<uint32_t> calls{0};
    const int32_t self = AddConnectionListener(source, [&](uint32_t, uint8_t) {
        calls.fetch_add(1);
        // Adds one listener and removes the last one it added, from inside
        // the dispatch, on the service thread.
        const int32_t next = AddConnectionListener(source, [](uint32_t, uint8_t) {});
        RemoveConnectionListener(source, added.exchange(next));
    });
    for (int i = 0; i < 50; ++i) sim_controller_connect(1);
    sim_input_wait_idle();
    EXPECT_EQ(calls.load(), 50u);
    RemoveConnectionListener(source, self);
    RemoveConnectionListener(source, added.load());
    EXPECT_EQ(source->m_ConnectionListeners.Size(), 0u);
}

// The gesture code reads the last key poses on the scripting thread while
// the host shuts the provider down and initializes a new one.
TEST_F(InputConcurrentTest, KeyPoseReadsRaceShutdown) {
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> reads{0};
    std::atomic<uint32_t> wrong{0};  // no hand was reported: every read is 9
    std::thread reader([&] {
        while (!stop.load()) {
            uint32_t left = 9, right = 9;  // no provider between Shutdown and Initialize
            TryGetLastKeyPose(kLeft, &left);
            TryGetLastKeyPose(kRight, &right);
            if (left != 9u || right != 9u) wrong.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    for (int round = 0; round < 200 || reads.load() < 200; ++round) {
        input::Shutdown(kHandle, m_Host.Interface());
        input::Initialize(kHandle, m_Host.Interface());
    }
    stop.store(true);
    reader.join();
    EXPECT_EQ(wrong.load(), 0u);
}

// An engine that describes a device and asks for its state from inside
// DeviceConnected, on the callback thread that connected it.
TEST_F(InputConcurrentTest, HostMayCallBackFromDeviceConnected) {
    ASSERT_EQ(Start(), 0);
    std::atomic<uint32_t> reports{0};
    m_Host.SetOnConnected([&](uint32_t id) {
        if (id > 1) return;
        InputProviderCallbacks* record = m_Host.Callbacks();
        TestDefinition definition;
        TestDeviceState state;
        record->DescribeDevice(kHandle, record->userData, id, &definition);
        if (record->ReportDeviceState(kHandle, record->userData, id, 0, &state) == 0)
            reports.fetch_add(1);
    });
    sim_controller_connect(0);
    sim_controller_connect(1);
    sim_input_wait_idle();
    EXPECT_EQ(reports.load(), 2u);
    EXPECT_TRUE(Provider()->IsConnected(0) && Provider()->IsConnected(1));
    m_Host.SetOnConnected(nullptr);
}

}  // namespace
