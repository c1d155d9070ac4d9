// How far each API table's functions were reached on the simulated device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ApiTableCalls {
    const char* table;
    const char* library;
    uint32_t functions;
    uint32_t functionsCalled;
    uint64_t calls;
};

// Per API table, from the simulated device's call counts.
std::vector<ApiTableCalls> ApiTableCallCounts();

// Whether the plug-in's API tables name the function ("MLInputCreate").
bool IsPlatformFunction(const std::string& name);

// Whether the platform function hands out a handle (a handle fault applies).
bool HandsOutHandle(const std::string& name);
