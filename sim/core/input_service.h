// Controller events on their way to the input services' callback threads.
//
// Threads: any; takes the service locks, never the device mutex.
#pragma once

#include <cstdint>

namespace sim {

struct ControllerEvent {
    enum Kind : uint32_t { kGesture, kButtonDown, kButtonUp, kConnect, kDisconnect };
    Kind kind;
    uint8_t id;
    uint32_t code;  // button code, or gesture event 0 to 2
    uint8_t record[64];
};

// Queued to every live service that has callbacks; delivered in order.
void QueueControllerEvent(const ControllerEvent& event);
bool InputServiceExists(uint64_t input);

}  // namespace sim
