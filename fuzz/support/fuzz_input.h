// The fuzzer's bytes, as the fake platform and the drivers of the fuzz
// targets read them. One input is live at a time (FuzzScope); every fake
// vendor function and host entry reads from it, so the bytes decide both
// what the platform answers and what the caller does next.
//
// Once the bytes run out every read yields zero: results read as success,
// counts as zero, so a run always ends.
//
// Threads: the fuzzing thread only.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform_types.h"

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_Data(data, size) {}

    bool Empty() { return m_Data.remaining_bytes() == 0; }

    template <typename T>
    T Integral() {
        return m_Data.ConsumeIntegral<T>();
    }
    template <typename T>
    T InRange(T low, T high) {
        return m_Data.ConsumeIntegralInRange<T>(low, high);
    }
    bool Bool() { return m_Data.ConsumeBool(); }
    // True about once in `n` reads (and never once the bytes run out).
    bool OneIn(uint8_t n) { return Integral<uint8_t>() % n == n - 1; }

    // Any 32-bit pattern (NaN, infinities, denormals included), or one of a
    // few values that steer past the branches on zero, one and signs.
    float Float();

    // A vendor result: mostly success, else any named code, the pose-lookup
    // code or an arbitrary one.
    PlatformResult Result();

    // A vendor handle: mostly a small one, sometimes "no handle" or any value.
    PlatformHandle Handle();

    // Overwrites the record with the next bytes, as far as they reach; the
    // rest keeps what the caller put there.
    void Fill(void* record, size_t size);
    template <typename Record>
    void FillRecord(Record* record) {
        Fill(record, sizeof(Record));
    }

    // A string of up to `maxLength` bytes, possibly with embedded NULs.
    std::string String(size_t maxLength) { return m_Data.ConsumeRandomLengthString(maxLength); }
    std::vector<uint8_t> Bytes(size_t count) { return m_Data.ConsumeBytes<uint8_t>(count); }

private:
    FuzzedDataProvider m_Data;
};

// The live input; a target's run that reads outside a FuzzScope is a fault of
// the harness and aborts.
FuzzInput& Input();

class FuzzScope {
public:
    FuzzScope(const uint8_t* data, size_t size);
    ~FuzzScope();
    FuzzScope(const FuzzScope&) = delete;
    FuzzScope& operator=(const FuzzScope&) = delete;

private:
    FuzzInput m_Input;
};

// Reads every byte of the array, so that one shorter than the plug-in claims
// is caught by AddressSanitizer.
void ReadAll(const void* bytes, size_t size);

// A fault the harness found in what the plug-in did (a host handed an index
// it never gave out, a record past its end...): printed, then abort(), which
// the fuzzer reports as a crash with this input.
[[noreturn]] void FuzzFail(const char* format, ...);

#define FUZZ_CHECK(condition, ...)               \
    do {                                         \
        if (!(condition)) FuzzFail(__VA_ARGS__); \
    } while (0)
