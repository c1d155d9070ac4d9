// A meshing provider over the scripted vendor and host of
// support/meshing_fake_vendor.h, with the handlers' calls recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "meshing/meshing_provider.h"
#include "support/meshing_fake_vendor.h"

inline MeshId Id(uint64_t n) { return {0, n}; }

// "started 4194304", "stopped", in call order.
std::vector<std::string>& HandlerCalls();
void RecordStarted(uint64_t value);
void RecordStopped();

class MeshingProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        HandlerCalls().clear();
        m_Provider = std::make_unique<veyra::meshing::MeshingProvider>(MakeFakeMeshingApi(),
                                                                       MakeFakeMeshingHost());
        m_Provider->InitSettings();
        m_Provider->SetHandlers(RecordStarted, RecordStopped);
    }
    void TearDown() override { m_Provider->Shutdown(); }

    int32_t Pass() { return m_Provider->GetMeshInfos(&m_Output); }
    void Start() { ASSERT_TRUE(m_Provider->TryStart()); }
    // Started, then one pass: the first info request is outstanding.
    void StartWithInfoRequest() {
        Start();
        ASSERT_EQ(Pass(), 0);
        ASSERT_NE(m_Provider->InfoRequest(), kInvalidPlatformHandle);
    }
    // The next info result lists these blocks; one pass collects it, sends
    // their batch and copies the fake's triangles.
    void Deliver(std::vector<BlockInfo> infos) {
        Fake().infoEntries = std::move(infos);
        ASSERT_EQ(Pass(), 0);
    }
    MeshDescriptor Acquire(MeshId id, int32_t* status) {
        const size_t before = FakeHost().submitted.size();
        *status = m_Provider->AcquireMesh(id, &m_Output);
        return FakeHost().submitted.size() > before ? FakeHost().submitted.back()
                                                    : MeshDescriptor{};
    }

    std::unique_ptr<veyra::meshing::MeshingProvider> m_Provider;
    int m_Output = 0;
};
