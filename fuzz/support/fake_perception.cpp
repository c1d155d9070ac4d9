// Fuzzed perception, snapshot, head, eye and hand tracking and remote
// functions. Records without pointers are filled from the input as they
// come; the hand static data, large and mostly unread, from one byte per
// key point.
#include <cstring>

#include "fuzz_input.h"
#include "fuzz_platform.h"
#include "input/eye_tracking_records.h"
#include "input/hand_tracking_records.h"
#include "perception/head_tracking_data_source.h"
#include "perception/perception_stack.h"

using namespace veyra::platform;

namespace {

// The snapshots the fake hands out: a few distinct addresses.
char g_Snapshots[4];

// A query on a held tracker: its result, and the record filled on success.
template <typename Record>
PlatformResult Query(VendorHandle kind, PlatformHandle handle, Record* out) {
    // A handle the ledger rejects returns at once, with the record neither checked nor written.
    if (!ledger::Use(kind, handle)) return kPlatformInvalidParam;
    FUZZ_CHECK(out != nullptr, "a vendor query without its record");
    const PlatformResult result = Input().Result();
    if (result == kPlatformOk) Input().FillRecord(out);
    return result;
}

// The low two bits choose one of four first halves and the rest is the second: 13 gives 0x1001 and
// 3. With so few ids, the same frame comes up for several key points.
FrameUid Frame(uint8_t value) { return {0x1000u + (value & 3u), uint64_t{value} >> 2}; }

// Only the valid flag and the frame of each key point are written; whatever else the block holds
// stays as the caller left it.
void FillKeyPoints(HandStaticBlock& block) {
    // The four points outside the fingers, gathered so that one loop can fill them like the rest.
    KeyPointRecord* points[] = {&block.wristCenter, &block.wristUlnar, &block.wristRadial,
                                &block.handCenter};
    // The fingers take their bytes before the wrist and hand centre. Changing the order would
    // change what an existing input stands for.
    for (auto& finger : block.fingers) {
        for (KeyPointRecord& point : finger) {
            const uint8_t value = Input().Integral<uint8_t>();
            // The lowest bit is the flag and the other seven make the frame: 27 gives a valid
            // point with frame value 13.
            point.valid = value & 1u;
            point.frame = Frame(value >> 1);
        }
    }
    for (KeyPointRecord* point : points) {
        const uint8_t value = Input().Integral<uint8_t>();
        point->valid = value & 1u;
        point->frame = Frame(value >> 1);
    }
}

}  // namespace

void FakePerceptionApi(PerceptionApi& api) {
    api.MLPerceptionGetSnapshot = [](PlatformSnapshot* out) {
        FUZZ_CHECK(out != nullptr, "MLPerceptionGetSnapshot without its out pointer");
        const PlatformResult result = Input().Result();
        if (result != kPlatformOk) return result;
        // 0xFF stands for a success that hands out no snapshot; the other values pick one of the
        // four addresses, so the same one can come up again.
        const uint8_t choice = Input().Integral<uint8_t>();
        *out = choice == 0xFF ? nullptr : &g_Snapshots[choice % 4];
        // A null snapshot is not entered in the ledger, so the plug-in owes no release for it.
        if (*out != nullptr)
            ledger::Open(VendorHandle::kSnapshot, reinterpret_cast<uintptr_t>(*out));
        return result;
    };
    api.MLPerceptionInitSettings = [](PerceptionSettings* out) {
        FUZZ_CHECK(out != nullptr, "MLPerceptionInitSettings without its record");
        Input().FillRecord(out);
        return Input().Result();
    };
    api.MLPerceptionReleaseSnapshot = [](PlatformSnapshot snapshot) {
        // The ledger knows a snapshot by its address as a number, so this cast has to match the
        // one used when it was opened.
        return ledger::Destroy(VendorHandle::kSnapshot, reinterpret_cast<uintptr_t>(snapshot));
    };
    api.MLPerceptionShutdown = [] { return Input().Result(); };
    api.MLPerceptionStartup = [](PerceptionSettings* settings) {
        FUZZ_CHECK(settings != nullptr, "MLPerceptionStartup without its record");
        return Input().Result();
    };
}

void FakeSnapshotApi(SnapshotApi& api) {
    // Null is a possible answer, so a caller has to test the text before using it.
    api.MLSnapshotGetResultString = [](uint32_t) -> const char* {
        return Input().Bool() ? "fuzzed result" : nullptr;
    };
    // Snapshots are checked like tracker handles, so a transform can be asked for only through one
    // that the ledger accepts.
    api.MLSnapshotGetTransform = [](const void* snapshot, const FrameUid* id,
                                    PlatformTransform* out) {
        if (!ledger::Use(VendorHandle::kSnapshot, reinterpret_cast<uintptr_t>(snapshot))) {
            return kPlatformInvalidParam;
        }
        FUZZ_CHECK(id != nullptr && out != nullptr, "MLSnapshotGetTransform without its records");
        // Written whatever the result: a caller must not take it on failure.
        for (float& value : out->rotation) value = Input().Float();
        for (float& value : out->position) value = Input().Float();
        // Drawn after the pose is written, so a failing call leaves plausible numbers behind, and
        // a caller that ignores the status carries on with them.
        return Input().Result();
    };
}

void FakeHeadTrackingApi(HeadTrackingApi& api) {
    api.MLHeadTrackingCreate = [](PlatformHandle* out) {
        return ledger::Create(VendorHandle::kHeadTracker, out);
    };
    api.MLHeadTrackingDestroy = [](PlatformHandle tracker) {
        return ledger::Destroy(VendorHandle::kHeadTracker, tracker);
    };
    api.MLHeadTrackingGetMapEvents = [](PlatformHandle tracker, uint64_t* out) {
        // The record type follows from the out pointer, so the same helper fills a plain 64-bit
        // mask here, a state record and a frame id below.
        return Query(VendorHandle::kHeadTracker, tracker, out);
    };
    api.MLHeadTrackingGetState = [](PlatformHandle tracker, HeadTrackingState* out) {
        return Query(VendorHandle::kHeadTracker, tracker, out);
    };
    api.MLHeadTrackingGetStaticData = [](PlatformHandle tracker, FrameUid* out) {
        return Query(VendorHandle::kHeadTracker, tracker, out);
    };
}

void FakeEyeTrackingApi(EyeTrackingApi& api) {
    api.MLEyeTrackingCreate = [](PlatformHandle* out) {
        return ledger::Create(VendorHandle::kEyeTracker, out);
    };
    api.MLEyeTrackingDestroy = [](PlatformHandle tracker) {
        return ledger::Destroy(VendorHandle::kEyeTracker, tracker);
    };
    api.MLEyeTrackingGetState = [](PlatformHandle tracker, EyeTrackingState* out) {
        // The whole state is raw input, so its floats may be infinite or not a number.
        return Query(VendorHandle::kEyeTracker, tracker, out);
    };
    api.MLEyeTrackingGetStaticData = [](PlatformHandle tracker, EyeTrackingStaticData* out) {
        return Query(VendorHandle::kEyeTracker, tracker, out);
    };
}

void FakeHandTrackingApi(HandTrackingApi& api) {
    api.MLHandTrackingCreate = [](PlatformHandle* out) {
        return ledger::Create(VendorHandle::kHandTracker, out);
    };
    api.MLHandTrackingDestroy = [](PlatformHandle tracker) {
        return ledger::Destroy(VendorHandle::kHandTracker, tracker);
    };
    api.MLHandTrackingGetDataEx = [](PlatformHandle tracker, HandTrackingData* out) {
        return Query(VendorHandle::kHandTracker, tracker, out);
    };
    api.MLHandTrackingGetStaticData = [](PlatformHandle tracker, HandStaticData* out) {
        // Repeats the steps of Query instead of calling it, because that would fill the whole
        // record from the input and not one byte per key point.
        if (!ledger::Use(VendorHandle::kHandTracker, tracker)) return kPlatformInvalidParam;
        FUZZ_CHECK(out != nullptr, "MLHandTrackingGetStaticData without its record");
        const PlatformResult result = Input().Result();
        if (result == kPlatformOk) {
            // Both the flags and the frames are drawn afresh at each call, so they need not match
            // what an earlier call gave for the same tracker.
            for (HandStaticBlock& block : out->hands) FillKeyPoints(block);
        }
        return result;
    };
    api.MLHandTrackingSetConfiguration = [](PlatformHandle tracker,
                                            const HandTrackingConfiguration* configuration) {
        if (!ledger::Use(VendorHandle::kHandTracker, tracker)) return kPlatformInvalidParam;
        FUZZ_CHECK(configuration != nullptr, "MLHandTrackingSetConfiguration without its record");
        return Input().Result();
    };
}

void FakeRemoteApi(RemoteApi& api) {
    // No handle is involved, so there is nothing for the ledger to check. The flag can be any byte
    // and not just 0 or 1, and it is written even when the status is a failure.
    api.MLRemoteIsServerConfigured = [](uint8_t* out) {
        FUZZ_CHECK(out != nullptr, "MLRemoteIsServerConfigured without its out pointer");
        *out = Input().Integral<uint8_t>();
        return Input().Result();
    };
}
