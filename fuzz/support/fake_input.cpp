// Fuzzed controller tracker and input service functions. The controller
// states are filled from the input as they come; the callbacks record is kept
// for the controller target, which delivers events through it.
#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "input/controller_records.h"

using namespace veyra::platform;

namespace {

// What the plug-in last registered: whether there are callbacks, a copy of their record and the
// user pointer. It starts out with nothing registered.
RegisteredControllerCallbacks g_Callbacks{};

// Shared by the tracking state and the input state queries, which differ only in the kind of
// handle they check and in the record type, deduced from the pointer.
template <typename Record>
PlatformResult QueryPair(VendorHandle kind, PlatformHandle handle, Record* states) {
    if (!ledger::Use(kind, handle)) return kPlatformInvalidParam;
    FUZZ_CHECK(states != nullptr, "a controller state query without its records");
    const PlatformResult result = Input().Result();
    // One fill covers both controllers, so the caller has to pass two records in a row; a single
    // one would be written past its end. On failure neither is touched.
    if (result == kPlatformOk) Input().Fill(states, 2 * sizeof(Record));
    return result;
}

// The common body of the three feedback functions, which drop the pattern's arguments: only the
// handle is checked and the status fuzzed.
PlatformResult Feedback(PlatformHandle input) {
    if (!ledger::Use(VendorHandle::kInput, input)) return kPlatformInvalidParam;
    return Input().Result();
}

}  // namespace

// Returned by reference, so a caller that keeps it sees later registrations, and sees it emptied
// once the input handle is destroyed.
RegisteredControllerCallbacks& ControllerCallbacksOfInput() { return g_Callbacks; }

void FakeControllerApi(ControllerApi& api) {
    api.MLControllerCreateEx = [](const ControllerConfiguration* configuration,
                                  PlatformHandle* out) {
        FUZZ_CHECK(configuration != nullptr, "MLControllerCreateEx without a configuration");
        return ledger::Create(VendorHandle::kControllerTracker, out);
    };
    api.MLControllerDestroy = [](PlatformHandle tracker) {
        return ledger::Destroy(VendorHandle::kControllerTracker, tracker);
    };
    api.MLControllerGetState = [](PlatformHandle tracker, ControllerTrackingState* states) {
        return QueryPair(VendorHandle::kControllerTracker, tracker, states);
    };
}

void FakeInputApi(InputApi& api) {
    api.MLInputCreate = [](const void*, PlatformHandle* out) {
        return ledger::Create(VendorHandle::kInput, out);
    };
    api.MLInputDestroy = [](PlatformHandle input) {
        // Done before the ledger is asked, so the callbacks are gone whatever status the destroy
        // returns.
        g_Callbacks = {};  // the service delivers nothing once it is gone
        return ledger::Destroy(VendorHandle::kInput, input);
    };
    api.MLInputGetControllerState = [](PlatformHandle input, ControllerInputState* states) {
        return QueryPair(VendorHandle::kInput, input, states);
    };
    api.MLInputSetControllerCallbacks = [](PlatformHandle input,
                                           const ControllerCallbacks* callbacks, void* user) {
        if (!ledger::Use(VendorHandle::kInput, input)) return kPlatformInvalidParam;
        const PlatformResult result = Input().Result();
        // A failed registration leaves the earlier callbacks in force.
        if (result == kPlatformOk) {
            // The callbacks record is copied, so the plug-in's own need not outlive the call; the
            // user pointer is stored as it is and has to stay valid while events can arrive. Null
            // callbacks are accepted and store false with an empty record, which unregisters the
            // earlier ones.
            g_Callbacks = {callbacks != nullptr,
                           callbacks != nullptr ? *callbacks : ControllerCallbacks{}, user};
        }
        return result;
    };
    api.MLInputStartControllerFeedbackPatternEffectLED = [](PlatformHandle input, uint8_t, uint32_t,
                                                            uint32_t, uint32_t, uint32_t,
                                                            uint32_t) { return Feedback(input); };
    api.MLInputStartControllerFeedbackPatternLED =
        [](PlatformHandle input, uint8_t, uint32_t, uint32_t, uint32_t) { return Feedback(input); };
    api.MLInputStartControllerFeedbackPatternVibe = [](PlatformHandle input, uint8_t, uint32_t,
                                                       uint32_t) { return Feedback(input); };
}
