/*
 * Turns the fuzzer's bytes into floats, vendor results, handles and raw records, and makes one
 * live input reachable through Input(). A FuzzScope owns that input and publishes its address in
 * g_Input while it lives; outside that span Input() aborts. Float, Result and Handle first draw a
 * selector byte and, for some of its values, more bytes, so the order of calls decides what each
 * byte means.
 */
#include "fuzz_input.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

FuzzInput* g_Input = nullptr;
// Volatile, so that the store in ReadAll, and with it the reads that feed the sum, is not
// optimised away.
volatile uint8_t g_Sink;

}  // namespace

float FuzzInput::Float() {
    static constexpr float kSteering[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-7f, 2.0f, 1000.0f};
    const uint8_t choice = Integral<uint8_t>();
    if (choice < sizeof kSteering / sizeof kSteering[0]) return kSteering[choice];
    const uint32_t bits = Integral<uint32_t>();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

PlatformResult FuzzInput::Result() {
    static constexpr PlatformResult kNamed[] = {
        kPlatformPending,         kPlatformTimeout,
        kPlatformLocked,          kPlatformUnspecifiedFailure,
        kPlatformInvalidParam,    kPlatformAllocFailed,
        kPlatformPrivilegeDenied, kPlatformNotImplemented,
        kSnapshotPoseNotFound,
    };
    const uint8_t choice = Integral<uint8_t>();
    if (choice < 0xC0) return kPlatformOk;
    // 0xC0 to 0xC8 pick a named code: 0xC2 gives index 2, kPlatformLocked. From 0xC9 on the code
    // is arbitrary.
    const size_t named = choice - 0xC0u;
    if (named < sizeof kNamed / sizeof kNamed[0]) return kNamed[named];
    return static_cast<PlatformResult>(Integral<uint32_t>());
}

PlatformHandle FuzzInput::Handle() {
    const uint8_t choice = Integral<uint8_t>();
    // Keeps handles within 1 to 8, so that repeats are frequent: 0x0B gives 11 % 8 + 1 = 4.
    if (choice < 0xF0) return choice % 8 + 1;
    if (choice < 0xF8) return kInvalidPlatformHandle;
    return Integral<uint64_t>();
}

void FuzzInput::Fill(void* record, size_t size) {
    const std::vector<uint8_t> bytes = m_Data.ConsumeBytes<uint8_t>(size);
    if (!bytes.empty()) std::memcpy(record, bytes.data(), bytes.size());
}

FuzzInput& Input() {
    if (g_Input == nullptr) FuzzFail("fuzz input read outside a FuzzScope");
    return *g_Input;
}

FuzzScope::FuzzScope(const uint8_t* data, size_t size) : m_Input(data, size) { g_Input = &m_Input; }

// Scopes must not nest: this clears g_Input and does not restore an outer scope's input.
FuzzScope::~FuzzScope() { g_Input = nullptr; }

void ReadAll(const void* bytes, size_t size) {
    uint8_t sum = 0;
    for (size_t i = 0; i < size; ++i) sum += static_cast<const uint8_t*>(bytes)[i];
    g_Sink = sum;
}

void FuzzFail(const char* format, ...) {
    std::fputs("fuzz check failed: ", stderr);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}
