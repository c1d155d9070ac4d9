// What xrhost tells about the vendor side: which library files the vendor
// folder holds, and how far each API table's functions were reached on the
// simulated device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VendorLibraryFile {
    std::string file;  // relative to the current directory
    bool present;
};

// The four vendor libraries in the folder the plug-in loads them from.
std::vector<VendorLibraryFile> VendorLibraryFiles();

struct ApiTableCalls {
    const char* table;
    const char* library;
    uint32_t functions;
    uint32_t functionsCalled;
    uint64_t calls;
};

// Per API table, from the simulated device's call counts.
std::vector<ApiTableCalls> ApiTableCallCounts();
