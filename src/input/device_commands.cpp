// HandleDeviceCommand: eye holder and controller tracker switches, and the
// three feedback patterns. A code spells four characters, most significant
// byte first. These keep state of their own, apart from the exports': the
// command eye holder and a first-use flag for the default configuration.
//
// Threads: the thread on which the host drives its subsystems; the command
// holder is guarded by its own lock.
#include <atomic>
#include <cstring>

#include "input/controller_data_source.h"
#include "input/eye_tracking_data_source.h"
#include "input/input_provider.h"

namespace veyra::input {

namespace {

constexpr uint32_t Code(char a, char b, char c, char d) {
    return uint32_t(uint8_t(a)) << 24 | uint32_t(uint8_t(b)) << 16 | uint32_t(uint8_t(c)) << 8 |
           uint32_t(uint8_t(d));
}

constexpr uint32_t kQueryEyes = Code('M', 'L', 'Q', 'E');
constexpr uint32_t kSetEyes = Code('M', 'L', 'S', 'E');
constexpr uint32_t kQueryController = Code('M', 'L', 'Q', 'C');
constexpr uint32_t kSetController = Code('M', 'L', 'S', 'C');
constexpr uint32_t kVibePattern = Code('M', 'L', 'V', 'P');
constexpr uint32_t kLedPattern = Code('M', 'L', 'L', 'P');
constexpr uint32_t kLedEffect = Code('M', 'L', 'L', 'E');
static_assert(kQueryEyes == 0x4D4C5145 && kLedEffect == 0x4D4C4C45);

std::atomic<bool> g_CommandDefaultApplied{false};

// The buffer's 32-bit values, read without assuming alignment.
template <size_t N>
void ReadValues(const void* buffer, uint32_t (&values)[N]) {
    std::memcpy(values, buffer, sizeof(values));
}

}  // namespace

int32_t InputProvider::HandleDeviceCommand(uint32_t code, uint32_t id, void* buffer,
                                           uint32_t size) {
    uint32_t expected = 0;
    switch (code) {
        case kQueryEyes:
        case kSetEyes:
        case kQueryController:
        case kSetController: expected = 1; break;
        case kVibePattern: expected = 8; break;
        case kLedPattern: expected = 12; break;
        case kLedEffect: expected = 20; break;
        default: return 1;
    }
    if (buffer == nullptr || size != expected) return 1;
    auto* byte = static_cast<uint8_t*>(buffer);
    uint8_t controller = static_cast<uint8_t>(id & 0xFF);

    switch (code) {
        case kQueryEyes: *byte = g_EyeTrackerCommandHolder.IsActive() ? 1 : 0; return 0;
        case kSetEyes: g_EyeTrackerCommandHolder.SetActive(*byte != 0); return 0;
        case kQueryController: {
            ControllerSourceRef source = FindControllerDataSource();
            if (!source) return 1;
            *byte = IsTrackerActive(source) ? 1 : 0;
            return 0;
        }
        case kSetController: SwitchTracker(g_CommandDefaultApplied, *byte); return 1;
        case kVibePattern: {
            uint32_t v[2];
            ReadValues(buffer, v);
            return StartFeedbackPatternVibe(FindControllerDataSource(), controller, v[0], v[1]) ? 0
                                                                                                : 1;
        }
        case kLedPattern: {
            uint32_t v[3];
            ReadValues(buffer, v);
            return StartFeedbackPatternLED(FindControllerDataSource(), controller, v[0], v[1], v[2])
                       ? 0
                       : 1;
        }
        default: {
            uint32_t v[5];
            ReadValues(buffer, v);
            return StartFeedbackPatternEffectLED(FindControllerDataSource(), controller, v[0], v[1],
                                                 v[2], v[3], v[4])
                       ? 0
                       : 1;
        }
    }
}

}  // namespace veyra::input
