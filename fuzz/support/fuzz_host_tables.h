// The fuzz host's interface tables and the per-run state behind them, one
// file per interface (fuzz_*_host.cpp), put together by fuzz_host.cpp.
//
// Threads: the fuzzing thread only.
#pragma once

#include "core/host_interfaces.h"

namespace fuzzhost {

HostDisplay* DisplayTable();
HostInput* InputTable();
HostMeshing* MeshingTable();

// Where each interface's RegisterLifecycleProvider put the record.
LifecycleProvider*& DisplayRecord();
LifecycleProvider*& InputRecord();
LifecycleProvider*& MeshingRecord();

void ResetDisplay();
void ResetInput();
void ResetMeshing();

// Prints a line of the host's own with VEYRA_FUZZ_TRACE set, beside the
// plug-in's trace.
void Note(const char* format, ...);

// A host status the plug-in must cope with: mostly success (0), sometimes 1.
int32_t Status();

}  // namespace fuzzhost
