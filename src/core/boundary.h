// Nothing thrown inside the plug-in crosses an export or a callback: bodies
// that can throw (allocation) run through Guarded, which turns an exception
// into the entry's failure result.
#pragma once

namespace veyra {

template <typename Result, typename Body>
Result Guarded(Result onFailure, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

template <typename Body>
void Guarded(Body&& body) noexcept {
    try {
        body();
    } catch (...) {}
}

}  // namespace veyra
