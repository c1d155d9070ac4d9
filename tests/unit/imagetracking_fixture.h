// An image tracking provider over the simulated image tracker, with the
// plug-in's trace recorded, perception held and one snapshot per frame, and
// helpers for reference images and change lists.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imagetracking/image_database.h"
#include "imagetracking/image_tracking_exports.h"
#include "imagetracking/image_tracking_provider.h"
#include "imagetracking/scratch_arena.h"
#include "perception/perception_exports.h"
#include "perception/perception_stack.h"
#include "simdevice/control.h"
#include "simdevice/image_tracking_control.h"
#include "support/trace_capture.h"

// Reference image n: sourceImageGuid {0x5000 + n, 0x5100 + n}, textureGuid
// {0x7000 + n, 0x7100 + n}, size 0.2 x 0.3, user values {n, ~n}.
inline ReferenceImageRecord Record(uint64_t n) {
    // Starts with every byte zero, so tests can compare whole records with memcmp and never meet
    // an unset byte.
    ReferenceImageRecord record{};
    const Guid128 source{0x5000 + n, 0x5100 + n};
    const Guid128 texture{0x7000 + n, 0x7100 + n};
    // The GUID fields are plain bytes, so the two 64-bit halves are copied in as they lie in
    // memory.
    std::memcpy(record.sourceImageGuid, &source, 16);
    std::memcpy(record.textureGuid, &texture, 16);
    record.size[0] = 0.2f;
    record.size[1] = 0.3f;
    record.userValues[0] = n;
    // The complement fills the high bits, for example 0xFFFFFFFFFFFFFFFE for n = 1, so a value cut
    // to 32 bits on the way would be noticed.
    record.userValues[1] = ~n;
    return record;
}
// Must stay in step with the textureGuid set in Record.
inline Guid128 Texture(uint64_t n) { return {0x7000 + n, 0x7100 + n}; }

// The lists of one AcquireChanges, copied out.
struct Changes {
    // Owned copies that remain valid after the change record is released, so a test can hold the
    // lists of several frames side by side.
    std::vector<TrackedImage> added, updated;
    std::vector<TrackableId> removed;
    uint32_t elementSize = 0;
};

// Each test starts on a reset simulator with a provider and an empty database, not yet connected
// and without a tracker. Tests that need more call CreateTracker or TrackImages.
class ImageTrackingTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim_reset();
        m_Stack = veyra::perception::AcquirePerceptionStack();
        ASSERT_TRUE(m_Stack);
        m_Provider = Veyra_ImageTracking_Construct();
        m_Database = Veyra_ImageDatabase_Construct();
        ASSERT_NE(m_Provider, nullptr);
        ASSERT_NE(m_Database, nullptr);
    }
    // The database and the provider go first, while perception is still held. Only then is the
    // arena checked.
    void TearDown() override {
        Veyra_rco_release(m_Database);
        Veyra_ImageTracking_Destroy(m_Provider);
        m_Stack.reset();
        // Catches a change record that was acquired in a test and never released.
        EXPECT_TRUE(veyra::imagetracking::g_ScratchArena.Empty());
        sim_reset();
    }

    veyra::imagetracking::ImageTrackingProvider& Provider() {
        return *static_cast<veyra::imagetracking::ImageTrackingProvider*>(m_Provider);
    }
    veyra::imagetracking::ImageDatabase& Database() {
        return *static_cast<veyra::imagetracking::ImageDatabase*>(m_Database);
    }

    // A failed ASSERT returns only from this helper and not from the test that called it.
    void CreateTracker() { ASSERT_EQ(Veyra_ImageTracking_TryCreateNativeTracker(m_Provider), 1); }
    // Without a name the image is called "image" followed by n, which is the name Target looks
    // for. An image added under another name is not found by Target(n).
    uint8_t Add(uint64_t n, void* database = nullptr, const char* name = nullptr) {
        const ReferenceImageRecord record = Record(n);
        const std::string fallback = "image" + std::to_string(n);
        return Veyra_ImageDatabase_AddImage(database ? database : m_Database, m_Provider, &record,
                                            m_Pixels.data(), 4, 4, name ? name : fallback.c_str());
    }
    // Tracker, n images added, database handed over.
    void TrackImages(uint64_t count) {
        // The tracker has to exist first, since an addition without one is refused and stores
        // nothing.
        CreateTracker();
        for (uint64_t n = 0; n < count; ++n) ASSERT_EQ(Add(n), 1);
        Veyra_ImageTracking_SetDatabase(m_Provider, m_Database);
    }
    uint64_t Target(uint64_t n) {
        return sim_image_target_find(("image" + std::to_string(n)).c_str());
    }

    // The next frame: clock on by 1/60 s, a new snapshot, then one
    // AcquireChanges / ReleaseChanges.
    Changes Frame() {
        NextSnapshot();
        return Acquire();
    }
    void NextSnapshot() {
        sim_advance_time(16'666'667);
        // The frame number goes up with every call, so each snapshot belongs to a new frame; the
        // first one is number 1.
        EXPECT_TRUE(veyra::perception::TryAcquireSnapshot(m_Stack, ++m_Frame));
    }
    Changes Acquire() {
        TrackedImage* added = nullptr;
        TrackedImage* updated = nullptr;
        TrackableId* removed = nullptr;
        // The counts start at 99 so that one the call failed to write would not pass for an empty
        // list.
        uint32_t addedCount = 99, updatedCount = 99, removedCount = 99;
        Changes changes;
        ImageChanges* record = Veyra_ImageTracking_AcquireChanges(
            m_Provider, &added, &addedCount, &updated, &updatedCount, &removed, &removedCount,
            &changes.elementSize);
        EXPECT_NE(record, nullptr);
        if (addedCount > 0) changes.added.assign(added, added + addedCount);
        if (updatedCount > 0) changes.updated.assign(updated, updated + updatedCount);
        if (removedCount > 0) changes.removed.assign(removed, removed + removedCount);
        if (addedCount == 0) {
            EXPECT_EQ(added, nullptr);
        }
        // The lists live in the scratch arena until this call, so the copies above must be made
        // first.
        Veyra_ImageTracking_ReleaseChanges(record);
        return changes;
    }

    std::shared_ptr<veyra::perception::PerceptionStack> m_Stack;
    void* m_Provider = nullptr;
    void* m_Database = nullptr;
    // 4 x 4 pixels of 4 bytes each, matching the width and height that Add passes.
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(4 * 4 * 4, 0x80);
    uint32_t m_Frame = 0;
    TraceCapture m_Trace;
};
