// The lifecycle matrix: a provider's four lifecycle calls in every order up
// to four calls long (every pair of consecutive calls, and every order of
// all four), each sequence run twice in a row and closed by a Shutdown.
// After every call a probe runs the subsystem's callbacks (through the
// record the host kept, also after Shutdown) and exports, and checks that
// each gives the result the provider's state calls for; after the closing
// Shutdown nothing the provider made on the device may be left.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simdevice/control.h"
#include "simdevice/handle_control.h"
#include "veyrahost/boundary/signature.h"
#include "veyrahost/host_simulator.h"

// The export `name` of the plug-in loaded into `host`, typed from its
// declaration; for code outside a PluginTest.
#define LOADED_EXPORT(host, name) \
    reinterpret_cast<decltype(&name)>(lifecycle::FoundExport(host, #name))
// The same, typed as `Signature` over the host's and the simulator's records
// (PLUGIN_EXPORT_AS).
#define LOADED_EXPORT_AS(host, Signature, name) \
    (lifecycle::FoundExportAs<Signature, decltype(name)>(host, #name))

namespace lifecycle {

enum class Call { Initialize, Start, Stop, Shutdown };
using Sequence = std::vector<Call>;

inline constexpr Call kCalls[] = {Call::Initialize, Call::Start, Call::Stop, Call::Shutdown};

inline void* FoundExport(const veyrahost::HostSimulator& host, const char* name) {
    void* address = host.FindExport(name);
    EXPECT_NE(address, nullptr) << name;
    return address;
}

template <typename Signature, typename Declared>
Signature* FoundExportAs(const veyrahost::HostSimulator& host, const char* name) {
    static_assert(veyrahost::kAlikeAcrossBoundary<Signature, Declared>,
                  "the export is declared otherwise");
    return reinterpret_cast<Signature*>(FoundExport(host, name));
}

inline const char* CallName(Call call) {
    switch (call) {
        case Call::Initialize: return "Initialize";
        case Call::Start: return "Start";
        case Call::Stop: return "Stop";
        case Call::Shutdown: return "Shutdown";
    }
    return "?";
}

inline std::string SequenceName(const Sequence& sequence) {
    std::string name;
    for (Call call : sequence) name += (name.empty() ? "" : ", ") + std::string(CallName(call));
    return name;
}

// Every sequence of the four calls from one to `longest` calls long.
inline std::vector<Sequence> AllSequences(size_t longest) {
    std::vector<Sequence> all;
    std::vector<Sequence> shorter{Sequence{}};
    for (size_t length = 1; length <= longest; ++length) {
        std::vector<Sequence> longer;
        for (const Sequence& prefix : shorter) {
            for (Call call : kCalls) {
                longer.push_back(prefix);
                longer.back().push_back(call);
            }
        }
        all.insert(all.end(), longer.begin(), longer.end());
        shorter = std::move(longer);
    }
    return all;
}

// A provider under the matrix: it runs a call and checks its result against
// a model of the provider's state, probes the callbacks and exports, and
// checks that nothing is left once it is shut down.
class Subject {
public:
    virtual ~Subject() = default;
    virtual void Apply(Call call) = 0;
    virtual void Probe() = 0;
    virtual void ExpectNothingLeft() = 0;
};

inline int FailureCount() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
}

// Runs every sequence (twice in a row, probing after each call, then a
// Shutdown), once with fresh handle values and once with the simulator
// handing out just-destroyed values again. The names of the failing
// sequences make the one failure message.
inline void RunMatrix(Subject& subject, size_t longest = 4) {
    std::vector<std::string> failing;
    for (uint8_t reuse : {0, 1}) {
        sim_set_handle_reuse(reuse);
        for (const Sequence& sequence : AllSequences(longest)) {
            const std::string name =
                SequenceName(sequence) + (reuse != 0 ? " (handles reused)" : "");
            SCOPED_TRACE(name);
            const int before = FailureCount();
            for (int round = 0; round < 2; ++round) {
                for (Call call : sequence) {
                    subject.Apply(call);
                    subject.Probe();
                }
            }
            subject.Apply(Call::Shutdown);
            subject.Probe();
            subject.ExpectNothingLeft();
            if (FailureCount() != before) failing.push_back(name);
        }
        // Else the second pass would prove nothing.
        if (reuse != 0) {
            EXPECT_GT(sim_reused_handle_count(), 0u);
        }
    }
    std::string list;
    for (const std::string& name : failing) list += "\n  " + name;
    EXPECT_TRUE(failing.empty()) << failing.size() << " failing sequences:" << list;
}

}  // namespace lifecycle
