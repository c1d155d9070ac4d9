// Feature indices the host returned while describing each device layout; one
// slot per feature, in layout order (input/device_layouts.h). Both
// controllers share one table and both hands another: their layouts are
// identical and the host numbers a definition's features in order of
// addition. A process-wide object (core/entry/process_objects.cpp), zero at load.
//
// Threads: written by DescribeDevice and read by ReportDeviceState, both on
// the thread on which the host drives its subsystems.
#pragma once

#include <cstdint>

namespace veyra::input {

struct FeatureIndexTables {
    uint32_t controller[18];
    uint32_t headset[14];
    uint32_t hand[14];  // the hand's features other than its bones and "HandData"
};

extern FeatureIndexTables g_FeatureIndices;

}  // namespace veyra::input
