// Device-command buffers: the input provider's HandleDeviceCommand as the
// host calls it, with codes (mostly the seven known ones), device ids, buffer
// sizes and contents from the input, the buffer exactly as long as its size
// or null; between commands the provider runs its frames and lifecycle. A
// command refused for its size or code must leave the buffer as it was.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "fuzz_run.h"
#include "input_session.h"

namespace {

struct Command {
    uint32_t code;
    uint32_t size;
};

constexpr Command kCommands[] = {
    {0x4D4C5145, 1}, {0x4D4C5345, 1},  {0x4D4C5143, 1},  {0x4D4C5343, 1},
    {0x4D4C5650, 8}, {0x4D4C4C50, 12}, {0x4D4C4C45, 20},
};

// The size the code takes, or none for an unknown code.
bool KnownSize(uint32_t code, uint32_t* size) {
    for (const Command& command : kCommands) {
        if (command.code == code) {
            *size = command.size;
            return true;
        }
    }
    return false;
}

void SendCommand() {
    InputProviderCallbacks* callbacks = fuzzhost::InputCallbacks();
    if (callbacks == nullptr) return;
    const uint8_t choice = Input().Integral<uint8_t>();
    const Command known = kCommands[choice % 7];
    const uint32_t code = choice < 0xF0 ? known.code : Input().Integral<uint32_t>();
    const uint32_t size = Input().Bool() ? known.size : Input().InRange<uint32_t>(0, 32);
    const uint32_t id = Input().Integral<uint8_t>() < 0xF0 ? Input().Integral<uint8_t>() % 6u
                                                           : Input().Integral<uint32_t>();
    const bool null = Input().OneIn(16);
    std::unique_ptr<uint8_t[]> buffer(null ? nullptr : new uint8_t[size == 0 ? 1 : size]);
    if (buffer) {
        std::memset(buffer.get(), 0, size);
        Input().Fill(buffer.get(), size);
    }
    const std::unique_ptr<uint8_t[]> before(new uint8_t[size == 0 ? 1 : size]);
    if (buffer) std::memcpy(before.get(), buffer.get(), size);

    const int32_t status = callbacks->HandleDeviceCommand(
        fuzzhost::kSubsystemHandle, callbacks->userData, code, id, buffer.get(), size);
    FUZZ_CHECK(status == 0 || status == 1, "device command %08x: status %d", code, status);
    uint32_t expected = 0;
    const bool refused = !KnownSize(code, &expected) || size != expected;
    if (refused) {
        FUZZ_CHECK(status == 1, "device command %08x of %u bytes: status %d", code, size, status);
        FUZZ_CHECK(!buffer || std::memcmp(before.get(), buffer.get(), size) == 0,
                   "refused device command %08x changed its buffer", code);
    }
    // The tracker switch reports 1 whatever it did.
    if (code == 0x4D4C5343) FUZZ_CHECK(status == 1, "tracker switch command: status %d", status);
    // The two queries answer with a byte boolean.
    if (status == 0 && buffer && (code == 0x4D4C5145 || code == 0x4D4C5143)) {
        FUZZ_CHECK(buffer[0] <= 1, "query %08x answered %u", code, buffer[0]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InputRun run(data, size);
    run.Steps(64, [] {
        if (Input().Integral<uint8_t>() % 4 == 0) {
            fuzzsession::InputStep();
        } else {
            SendCommand();
        }
    });
    return 0;
}
