// Whether the process is terminating, for the teardown of the process-wide
// holders. When the process ends, the system tears the plug-in down after
// the platform libraries it loaded later (Windows detaches libraries in
// reverse load order), so their state may be gone already: a holder then
// makes no platform call and leaves the platform's objects to the ending
// process. An ordinary unload never sets it, and there the teardown runs in
// full.
//
// Set on Windows by the library's detach handler (os_win32.cpp). On POSIX a
// library cannot tell exit from unload, so nothing sets it there and the
// teardown always runs in full.
//
// Threads: any.
#pragma once

namespace veyra::platform {

// Once noted, for the rest of the process.
bool ProcessIsTerminating();
void NoteProcessTerminating();

}  // namespace veyra::platform
