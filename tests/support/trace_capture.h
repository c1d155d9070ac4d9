// Installs a recording trace (and optionally a registry) as the plug-in's
// host interfaces for the lifetime of the object, restoring the previous ones
// afterwards. Lines are recorded with their level, the format exactly as
// passed, and the formatted text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/host_interfaces.h"

struct TraceLine {
    int32_t level;
    std::string format;
    std::string text;
};

class TraceCapture {
public:
    explicit TraceCapture(HostInterfaces* registry = nullptr, HostGraphics* graphics = nullptr);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<TraceLine> Lines() const;
    // Lines whose format is exactly `format`.
    size_t Count(const std::string& format) const;
    void Clear();

private:
    HostTrace m_Trace;
    HostInterfaces* m_PreviousRegistry;
    HostGraphics* m_PreviousGraphics;
    HostTrace* m_PreviousTrace;
};
