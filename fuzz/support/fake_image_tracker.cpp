// Fuzzed image tracker functions. Targets come from a small pool of handles,
// so that two textures may be handed the same one; every name and pixel array
// the plug-in passes is read in full.
#include <cstring>
#include <set>

#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "imagetracking/image_tracker_records.h"

using namespace veyra::platform;

namespace {

// Bytes per pixel of the pixel format the plug-in passes.
constexpr uint64_t kBytesPerPixel = 4;

// Being a set, it holds a handle given to two images once, and both may go on using it. Nothing is
// removed before the next set-up, not even when the tracker is destroyed.
std::set<PlatformHandle> g_Targets;  // every target handed out

bool UseTracker(PlatformHandle tracker) {
    return ledger::Use(VendorHandle::kImageTracker, tracker);
}

// The strlen call already walks the name up to its terminator, and ReadAll then reads the bytes
// before it, so a name that was freed or never terminated shows up here and not later.
void ReadSettings(const ImageTargetSettings* settings) {
    FUZZ_CHECK(settings != nullptr, "image target settings missing");
    FUZZ_CHECK(settings->name != nullptr, "image target settings without a name");
    ReadAll(settings->name, std::strlen(settings->name));
}

// Stricter than the tracker check: a target that was never handed out fails a FUZZ_CHECK, where a
// rejected tracker only gets an error status. The cast makes the handle fit the %llx format.
void UseTarget(PlatformHandle target) {
    FUZZ_CHECK(g_Targets.count(target) != 0,
               "the plug-in uses image target %llx it was never given",
               static_cast<unsigned long long>(target));
}

}  // namespace

void FakeImageTrackerApi(ImageTrackerApi& api) {
    g_Targets.clear();
    api.MLImageTrackerInitSettings = [](ImageTrackerSettings* out) {
        FUZZ_CHECK(out != nullptr, "MLImageTrackerInitSettings without its record");
        // Filled before the status is drawn, so the settings hold input bytes even when the call
        // reports a failure.
        Input().FillRecord(out);
        return Input().Result();
    };
    api.MLImageTrackerCreate = [](const ImageTrackerSettings* settings, PlatformHandle* out) {
        FUZZ_CHECK(settings != nullptr, "MLImageTrackerCreate without settings");
        return ledger::Create(VendorHandle::kImageTracker, out);
    };
    api.MLImageTrackerDestroy = [](PlatformHandle tracker) {
        return ledger::Destroy(VendorHandle::kImageTracker, tracker);
    };
    api.MLImageTrackerUpdateSettings = [](PlatformHandle tracker,
                                          const ImageTrackerSettings* settings) {
        if (!UseTracker(tracker)) return kPlatformInvalidParam;
        FUZZ_CHECK(settings != nullptr, "MLImageTrackerUpdateSettings without its record");
        return Input().Result();
    };
    api.MLImageTrackerAddTargetFromArray = [](PlatformHandle tracker,
                                              const ImageTargetSettings* settings,
                                              const void* pixels, uint32_t width, uint32_t height,
                                              uint32_t, PlatformHandle* target) {
        if (!UseTracker(tracker)) return kPlatformInvalidParam;
        ReadSettings(settings);
        FUZZ_CHECK(target != nullptr, "MLImageTrackerAddTargetFromArray without its out handle");
        // Missing pixels are answered with a status and not with a failed check. This has to come
        // before ReadAll, which would otherwise read from null.
        if (pixels == nullptr) return kPlatformInvalidParam;
        // Widening the width first makes the whole product 64-bit: 65536 by 65536 pixels would
        // wrap to 0 in 32 bits. An image of 100 by 50 is read as 20000 bytes. The read comes
        // before the status is drawn, so a failing call checks the array too.
        ReadAll(pixels, uint64_t{width} * height * kBytesPerPixel);
        const PlatformResult result = Input().Result();
        if (result != kPlatformOk) return result;
        *target = Input().Handle();
        // Reached only on success; a failed call writes no handle and records none. Inserting a
        // handle that is already there changes nothing.
        g_Targets.insert(*target);
        return result;
    };
    api.MLImageTrackerUpdateTargetSettings = [](PlatformHandle tracker, PlatformHandle target,
                                                const ImageTargetSettings* settings) {
        if (!UseTracker(tracker)) return kPlatformInvalidParam;
        // From here on the tracker is known to be held. The target is checked before any status is
        // drawn, so a wrong one is noticed even in a call that would have failed.
        UseTarget(target);
        ReadSettings(settings);
        return Input().Result();
    };
    api.MLImageTrackerGetTargetResult = [](PlatformHandle tracker, PlatformHandle target,
                                           ImageTargetResult* out) {
        if (!UseTracker(tracker)) return kPlatformInvalidParam;
        UseTarget(target);
        FUZZ_CHECK(out != nullptr, "MLImageTrackerGetTargetResult without its record");
        const PlatformResult result = Input().Result();
        if (result != kPlatformOk) return result;
        Input().FillRecord(out);
        // When the Bool is true, the status is reduced to its remainder by 3, so 7 becomes 1.
        // Otherwise the filled value stays, and the plug-in also meets statuses outside that
        // range.
        if (Input().Bool()) out->status %= 3;
        return result;
    };
    api.MLImageTrackerGetTargetStaticData = [](PlatformHandle tracker, PlatformHandle target,
                                               ImageTargetStaticData* out) {
        if (!UseTracker(tracker)) return kPlatformInvalidParam;
        UseTarget(target);
        FUZZ_CHECK(out != nullptr, "MLImageTrackerGetTargetStaticData without its record");
        const PlatformResult result = Input().Result();
        // The static data is filled on its own, with nothing tying it to the status that
        // MLImageTrackerGetTargetResult gave for the same target.
        if (result == kPlatformOk) Input().FillRecord(out);
        return result;
    };
}
