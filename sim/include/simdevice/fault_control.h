// Faults beyond a result code, for the fault sweep and scenario fault
// schedules, and the device's count of what it holds for its callers.
//
// A handle fault makes a function that hands out a handle answer Ok without
// creating anything, and hand out a handle that names nothing: either the
// vendor's "no handle" value (all bits set; a null snapshot) or a value the
// device never issued (a snapshot it never took). The caller's later calls
// with that value are refused as a real platform would refuse them.
//
// Threads: any; every entry takes the device mutex. No handle fault and no
// live handle after sim_reset.
#pragma once

#include <stdint.h>

#include "simdevice/export.h"

#ifdef __cplusplus
extern "C" {
#endif

enum SimHandleFault {
    SIM_HANDLE_FAULT_NONE = 0,         // no fault: the function works
    SIM_HANDLE_FAULT_NO_HANDLE = 1,    // Ok with the "no handle" value (null snapshot)
    SIM_HANDLE_FAULT_NEVER_ISSUED = 2  // Ok with a value the device never handed out
};

// The value SIM_HANDLE_FAULT_NEVER_ISSUED hands out: far above every handle
// the device numbers from 1, and no snapshot it ever takes.
#define SIM_NEVER_ISSUED_HANDLE 0x7E57000000000001ull

// The vendor functions that hand out a handle, X(name) each.
#define SIMDEVICE_HANDLE_FUNCTIONS(X)   \
    X(MLControllerCreateEx)             \
    X(MLEyeTrackingCreate)              \
    X(MLGraphicsBeginFrameEx)           \
    X(MLGraphicsCreateClientGL)         \
    X(MLHandTrackingCreate)             \
    X(MLHeadTrackingCreate)             \
    X(MLImageTrackerAddTargetFromArray) \
    X(MLImageTrackerCreate)             \
    X(MLInputCreate)                    \
    X(MLMeshingCreateClient)            \
    X(MLMeshingRequestMesh)             \
    X(MLMeshingRequestMeshInfo)         \
    X(MLPerceptionGetSnapshot)

// From now on `function` (one that hands out a handle: a tracker, client,
// request, image target, input service, snapshot or frame) counts its call
// and answers Ok with the faulty handle, until cleared or reset. A result
// injected with sim_set_result takes precedence.
SIMDEVICE_API void sim_set_handle_fault(const char* function, uint32_t fault);
SIMDEVICE_API void sim_clear_handle_fault(const char* function);

// Everything the device holds for its callers right now: perception
// startups not shut down, snapshots not released, trackers, input services,
// graphics clients, meshing clients and requests, image trackers and their
// targets. Flat over a long session unless a caller leaks.
SIMDEVICE_API uint64_t sim_live_handle_count(void);

#ifdef __cplusplus
}
#endif
