// The built plug-in loaded through the host simulator, over a freshly reset
// simulated device. The plug-in stays loaded for the whole run; each test
// hands it a registry of its own through ZylkoPluginLoad. Every host a test
// made must end without contract violations; a test that expects some takes
// them with TakeContractViolations and checks them itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "simdevice/control.h"
#include "veyrahost/boundary/signature.h"
#include "veyrahost/host_simulator.h"

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override { sim_reset(); }
    // After the fixture's own TearDown, so that its clean-up is checked too.
    ~PluginTest() override { ExpectNoContractViolations(); }

    // A new host offering `config`, with the plug-in loaded into it.
    veyrahost::HostSimulator& Load(veyrahost::HostConfig config = {}) {
        ExpectNoContractViolations();
        m_Host.reset();  // one host at a time: the old one detaches first
        m_Host = std::make_unique<veyrahost::HostSimulator>(config);
        std::string error;
        EXPECT_TRUE(m_Host->LoadPlugin(veyrahost::DefaultPluginPath(), &error)) << error;
        return *m_Host;
    }

    // The export `name` as a `Function`; use PLUGIN_EXPORT, which takes the
    // type from the export's declaration.
    template <typename Function>
    Function Export(const char* name) {
        void* address = m_Host->FindExport(name);
        EXPECT_NE(address, nullptr) << name;
        return reinterpret_cast<Function>(address);
    }

    // Use PLUGIN_EXPORT_AS.
    template <typename Signature, typename Declared>
    Signature* ExportAs(const char* name) {
        static_assert(veyrahost::kAlikeAcrossBoundary<Signature, Declared>,
                      "the export is declared otherwise");
        return Export<Signature*>(name);
    }

    void ExpectNoContractViolations() {
        if (!m_Host) return;
        EXPECT_EQ(m_Host->ContractViolationCount(), 0u);
        for (const veyrahost::ContractViolation& violation : m_Host->ContractViolations()) {
            ADD_FAILURE() << veyrahost::DescribeViolation(violation);
        }
        m_Host->TakeContractViolations();  // each reported once
    }

    std::unique_ptr<veyrahost::HostSimulator> m_Host;
};

// The loaded plug-in's export `name`, typed from its declaration in the
// subsystem's export header, so that a changed signature fails to compile.
#define PLUGIN_EXPORT(name) Export<decltype(&name)>(#name)

// The export `name` typed as `Signature`, the test's own signature over the
// host's and the simulator's records, which must agree across the boundary
// with the export's declaration. The records the test reads and writes are
// then the second definition's, so a wrong layout in the plug-in fails it.
#define PLUGIN_EXPORT_AS(Signature, name) (ExportAs<Signature, decltype(name)>(#name))
