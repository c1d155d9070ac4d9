// One fuzz input's run, in the order every target needs: the bytes made the
// live input, the host's state of the previous run forgotten, the fuzzed
// platform installed; at the end the platform checks that the plug-in let go
// of everything it was given. InputRun adds the input provider, initialized
// and started first and shut down (with every holder beside it let go)
// last.
//
// Threads: the fuzzing thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "input_session.h"

class FuzzRun {
public:
    FuzzRun(const uint8_t* data, size_t size) : m_Scope(data, size) {}
    FuzzRun(const FuzzRun&) = delete;
    FuzzRun& operator=(const FuzzRun&) = delete;

    // Runs `step` while bytes remain, `limit` times at the most.
    template <typename Step>
    void Steps(int limit, Step step) {
        for (int i = 0; i < limit && !Input().Empty(); ++i) step();
    }

private:
    struct HostReset {
        HostReset() { fuzzhost::Reset(); }
    };
    FuzzScope m_Scope;
    HostReset m_Host;
    FuzzPlatform m_Platform;
};

class InputRun : public FuzzRun {
public:
    InputRun(const uint8_t* data, size_t size) : FuzzRun(data, size) { fuzzsession::BeginInput(); }
    ~InputRun() { fuzzsession::EndInput(); }
};
