// What the design promises when one platform function fails: which
// subsystems may change, whether the failure leaves an error or warning
// line, and whether the subsystem works again once the function does.
#pragma once

#include <set>
#include <string>

struct FaultExpectation {
    std::set<std::string> affects;  // subsystems whose behaviour may change
    bool logs = true;               // an error or warning line in the fault's frames
    bool recovers = true;           // working again after a recovering fault
    std::string why;                // when it does not recover or log: the design's reason
};

// For a fault of `function` by its result code (0) or by the handle it
// hands out (a SimHandleFault).
FaultExpectation ExpectationFor(const std::string& function, uint32_t handleFault);
bool HasExpectation(const std::string& function);
