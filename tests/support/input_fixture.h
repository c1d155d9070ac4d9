// A started-or-not input provider over the simulated device and the test
// host: Initialize in SetUp, Shutdown in TearDown, the device reset around
// both.
#pragma once

#include <gtest/gtest.h>

#include "input/input_lifecycle.h"
#include "input/input_provider.h"
#include "simdevice/control.h"
#include "simdevice/input_control.h"
#include "support/input_test_host.h"
#include "support/trace_capture.h"

class InputProviderFixture : public ::testing::Test {
protected:
    static constexpr uint64_t kHandle = 0x51;

    void SetUp() override {
        sim_reset();
        veyra::input::Initialize(kHandle, m_Host.Interface());
        ASSERT_NE(m_Host.Callbacks(), nullptr);
    }

    void TearDown() override {
        veyra::input::Shutdown(kHandle, m_Host.Interface());
        sim_input_wait_idle();
        sim_reset();
    }

    veyra::input::InputProvider* Provider() const {
        return static_cast<veyra::input::InputProvider*>(m_Host.Callbacks()->userData);
    }
    int32_t Start(uint64_t handle = kHandle) {
        return veyra::input::Start(handle, m_Host.Interface());
    }
    void Stop() { veyra::input::Stop(kHandle, m_Host.Interface()); }

    // Start, then the first update with both controllers already there; each
    // connected device described.
    void StartWithControllers() {
        sim_controller_connect(0);
        sim_controller_connect(1);
        ASSERT_EQ(Start(), 0);
        ASSERT_EQ(m_Host.UpdateFrame(), 0);
        for (uint32_t id : {0u, 1u, 2u}) ASSERT_EQ(m_Host.Describe(id), 0);
    }

    TraceCapture m_Trace;
    InputTestHost m_Host;
};
