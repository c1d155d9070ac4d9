#include "platform/process_termination.h"

#include <atomic>

namespace {

std::atomic<bool> g_ProcessTerminating{false};

}  // namespace

bool ProcessIsTerminating() { return g_ProcessTerminating.load(); }

void NoteProcessTerminating() { g_ProcessTerminating.store(true); }
