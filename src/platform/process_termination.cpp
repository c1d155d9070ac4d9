/*
 * Holds one process-wide atomic flag that starts false and that the setter can only turn true.
 */
#include "platform/process_termination.h"

#include <atomic>

namespace veyra::platform {

namespace {

std::atomic<bool> g_ProcessTerminating{false};

}  // namespace

bool ProcessIsTerminating() { return g_ProcessTerminating.load(); }

void NoteProcessTerminating() { g_ProcessTerminating.store(true); }

}  // namespace veyra::platform
