/*
 * Takes the plug-in's image tracking through a whole session on the simulated device and prints
 * the changes it reports. RunImageTrackingDemo builds a database of three generated images, hands
 * it to the provider, scripts how the device's targets move and get lost, and then steps through
 * the frames. InputSession keeps the input provider running beside it, because the poses are
 * looked up in the snapshot its update takes. The database is withdrawn at the end and one more
 * frame is run to show the result, before the provider and the database are let go.
 */
#include "demo_image_tracking.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "imagetracking/image_tracking_exports.h"
#include "perception/perception_exports.h"
#include "plugin_export.h"
#include "simdevice/control.h"
#include "simdevice/image_tracking_control.h"
#include "veyrahost/boundary/image_tracking_records.h"

namespace {

using veyrahost::Guid128;
using veyrahost::ImageChanges;
using veyrahost::kImageLimited;
using veyrahost::kImageTracked;
using veyrahost::LifecycleProvider;
using veyrahost::ReferenceImageRecord;
using veyrahost::TrackableId;
using veyrahost::TrackedImage;

// An arbitrary handle, passed unchanged to all of the input provider's lifecycle calls and
// updates.
constexpr uint64_t kInputHandle = 0x1D;
constexpr uint64_t kFrameNanoseconds = 16'666'667;  // 60 Hz
constexpr uint64_t kSecond = 1'000'000'000;

// Set once the database has been handed over, so that the printed times count from the start of
// the device's script.
uint64_t g_Start = 0;  // simulated time when the section starts

// Most pointer types come from the export headers. The three spelled out here use this program's
// record types and are looked up with FIND_PLUGIN_EXPORT_AS; their signatures must be kept in step
// by hand.
struct ImageExports {
    decltype(&Veyra_ImageDatabase_Construct) constructDatabase;
    uint8_t (*addImage)(void*, void*, const ReferenceImageRecord*, const void*, uint32_t, uint32_t,
                        const char*);
    decltype(&Veyra_ImageDatabase_GetReferenceImageCount) imageCount;
    decltype(&Veyra_rco_release) release;
    decltype(&Veyra_ImageTracking_Construct) construct;
    decltype(&Veyra_ImageTracking_Destroy) destroy;
    decltype(&Veyra_ImageTracking_TryCreateNativeTracker) createTracker;
    decltype(&Veyra_ImageTracking_SetDatabase) setDatabase;
    decltype(&Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages) setMaxMoving;
    ImageChanges* (*acquire)(void*, TrackedImage**, uint32_t*, TrackedImage**, uint32_t*,
                             TrackableId**, uint32_t*, uint32_t*);
    void (*releaseChanges)(ImageChanges*);
};

// Stops at the first missing export, so after a false result some pointers are still null and none
// should be called.
bool FindExports(const veyrahost::HostSimulator& host, ImageExports* e) {
    return FIND_PLUGIN_EXPORT(host, Veyra_ImageDatabase_Construct, &e->constructDatabase) &&
           FIND_PLUGIN_EXPORT_AS(host, Veyra_ImageDatabase_AddImage, &e->addImage) &&
           FIND_PLUGIN_EXPORT(host, Veyra_ImageDatabase_GetReferenceImageCount, &e->imageCount) &&
           FIND_PLUGIN_EXPORT(host, Veyra_rco_release, &e->release) &&
           FIND_PLUGIN_EXPORT(host, Veyra_ImageTracking_Construct, &e->construct) &&
           FIND_PLUGIN_EXPORT(host, Veyra_ImageTracking_Destroy, &e->destroy) &&
           FIND_PLUGIN_EXPORT(host, Veyra_ImageTracking_TryCreateNativeTracker,
                              &e->createTracker) &&
           FIND_PLUGIN_EXPORT(host, Veyra_ImageTracking_SetDatabase, &e->setDatabase) &&
           FIND_PLUGIN_EXPORT(host, Veyra_ImageTracking_TrySetMaximumNumberOfMovingImages,
                              &e->setMaxMoving) &&
           FIND_PLUGIN_EXPORT_AS(host, Veyra_ImageTracking_AcquireChanges, &e->acquire) &&
           FIND_PLUGIN_EXPORT_AS(host, Veyra_ImageTracking_ReleaseChanges, &e->releaseChanges);
}

// The input provider's update takes each frame's snapshot, in which the
// image poses are looked up.
struct InputCallbacksHead {
    // The registered callbacks pointer is cast to this struct, so the order and types of these two
    // members must match the provider's record.
    void* userData;
    int32_t (*UpdateFrame)(uint64_t handle, void* userData, uint32_t type);
};

// Holds the input provider for the life of the object. A null lifecycle means that nothing was
// initialized and the destructor has nothing to undo; null callbacks mean that Update does
// nothing.
struct InputSession {
    const LifecycleProvider* lifecycle = nullptr;
    const InputCallbacksHead* callbacks = nullptr;

    explicit InputSession(const veyrahost::HostSimulator& host) {
        for (const auto& registration : host.LifecycleRegistrations()) {
            // With several registrations under this id, the last one is used.
            if (registration.id == "MagicLeap-Input") lifecycle = registration.provider;
        }
        if (lifecycle == nullptr || lifecycle->Initialize(kInputHandle, lifecycle->userData) != 0) {
            // Cleared after a failed Initialize, so that the destructor does not stop or shut down
            // a provider that never came up.
            lifecycle = nullptr;
            return;
        }
        // Searched only after Initialize, so that callbacks the provider registers during that
        // call are found.
        for (const auto& registration : host.ProviderRegistrations()) {
            if (registration.via == veyrahost::HostInterface::Input) {
                callbacks = static_cast<const InputCallbacksHead*>(registration.callbacks);
            }
        }
        if (callbacks != nullptr && lifecycle->Start(kInputHandle, lifecycle->userData) != 0) {
            // Only the updates are given up here; lifecycle is kept, so the destructor still shuts
            // the initialized provider down.
            callbacks = nullptr;
        }
    }
    ~InputSession() {
        if (lifecycle == nullptr) return;
        lifecycle->Stop(kInputHandle, lifecycle->userData);
        lifecycle->Shutdown(kInputHandle, lifecycle->userData);
    }
    void Update() const {
        if (callbacks != nullptr && callbacks->UpdateFrame != nullptr) {
            callbacks->UpdateFrame(kInputHandle, callbacks->userData, 0);
        }
    }
};

struct DemoImage {
    const char* name;
    // In metres, in the order the record passes on to the plug-in.
    float size[2];
    uint32_t pattern;  // checker cell in pixels
};

// The position in this array matters: RecordOf builds the image's GUID from it and NameOf turns
// the GUID back into it. The names also find the targets on the simulated device.
constexpr DemoImage kImages[] = {
    {"poster", {0.60f, 0.40f}, 8},
    {"card", {0.09f, 0.05f}, 4},
    {"sign", {0.30f, 0.30f}, 16},
};
constexpr uint32_t kSide = 64;

// A checkerboard of RGBA pixels.
std::vector<uint8_t> Pixels(uint32_t cell, uint8_t tint) {
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (uint32_t y = 0; y < kSide; ++y) {
        for (uint32_t x = 0; x < kSide; ++x) {
            // Cells whose column and row add up to an even number are dark. With 8-pixel cells,
            // pixel (0, 0) is dark, (8, 0) is light and (8, 8) is dark again.
            const bool dark = ((x / cell) + (y / cell)) % 2 == 0;
            uint8_t* p = &pixels[(y * kSide + x) * 4];
            p[0] = dark ? 20 : 235;
            // The tint changes only the green of the dark cells, so the images differ in colour as
            // well as in cell size.
            p[1] = dark ? tint : 235;
            p[2] = dark ? 20 : 235;
            p[3] = 255;
        }
    }
    return pixels;
}

// Gives image 2 a source GUID starting with 0x50002 and a texture GUID starting with 0x70002. The
// base of the source GUID must match the one NameOf subtracts.
ReferenceImageRecord RecordOf(uint32_t index) {
    ReferenceImageRecord record{};
    const Guid128 source{0x50000 + index, 0x1};
    const Guid128 texture{0x70000 + index, 0x2};
    std::memcpy(record.sourceImageGuid, &source, sizeof source);
    std::memcpy(record.textureGuid, &texture, sizeof texture);
    record.size[0] = kImages[index].size[0];
    record.size[1] = kImages[index].size[1];
    return record;
}

const char* NameOf(const TrackedImage& image) {
    Guid128 source;
    std::memcpy(&source, image.sourceImageGuid, sizeof source);
    // A value below the base wraps to a huge unsigned number, so the single bound below rejects
    // foreign GUIDs on both sides.
    const uint64_t index = source.first - 0x50000;
    return index < std::size(kImages) ? kImages[index].name : "?";
}

const char* StateName(uint32_t state) {
    return state == kImageTracked ? "tracked" : state == kImageLimited ? "limited" : "none";
}

// A removal carries just an id and no image record, so the name is found by comparing the id's
// first half with the device's target handles.
const char* NameOfTarget(uint64_t target) {
    for (const DemoImage& image : kImages) {
        if (sim_image_target_find(image.name) == target) return image.name;
    }
    return "?";
}

void PrintImage(const char* list, const TrackedImage& image) {
    std::printf("      %-7s %-6s %-7s at (%6.3f %6.3f %6.3f) size %.2f x %.2f\n", list,
                NameOf(image), StateName(image.trackingState), image.pose.position[0],
                image.pose.position[1], image.pose.position[2], image.size[0], image.size[1]);
}

// Prints frames whose lists hold an addition or a removal, and every second.
void RunFrame(const ImageExports& e, void* provider, uint32_t frame, bool always) {
    TrackedImage* added = nullptr;
    TrackedImage* updated = nullptr;
    TrackableId* removed = nullptr;
    uint32_t addedCount = 0, updatedCount = 0, removedCount = 0, size = 0;
    // Acquired in every frame, printed or not, so that the changes are taken frame by frame and do
    // not depend on what is shown.
    ImageChanges* changes = e.acquire(provider, &added, &addedCount, &updated, &updatedCount,
                                      &removed, &removedCount, &size);
    if (always || addedCount != 0 || removedCount != 0 || frame % 60 == 0) {
        std::printf("    frame %3u t=+%.3f s: added %u, updated %u, removed %u (element size %u)\n",
                    frame, static_cast<double>(sim_time_ns() - g_Start) / 1e9, addedCount,
                    updatedCount, removedCount, size);
        for (uint32_t i = 0; i < addedCount; ++i) PrintImage("added", added[i]);
        // A frame printed only because of always gets its heading without the list of updated
        // images.
        if (addedCount != 0 || removedCount != 0 || frame % 60 == 0) {
            for (uint32_t i = 0; i < updatedCount; ++i) PrintImage("updated", updated[i]);
        }
        for (uint32_t i = 0; i < removedCount; ++i) {
            std::printf("      removed %s\n", NameOfTarget(removed[i].first));
        }
    }
    // Comes after the last use of the three lists, which were handed out together with this
    // object.
    e.releaseChanges(changes);
}

// The device's script, from now on the simulated clock: the poster drifts
// sideways from x = -0.5 m at 0.1 m/s; the card is limited for the first
// second; the sign is lost from 1.5 s to 2 s.
void ScriptDevice() {
    const uint64_t now = sim_time_ns();
    // The targets are found by image name, so this must run after the images are added and the
    // database is handed over.
    const uint64_t poster = sim_image_target_find("poster");
    const uint64_t card = sim_image_target_find("card");
    const uint64_t sign = sim_image_target_find("sign");
    // Metres per second along x, y and z.
    const float drift[3] = {0.1f, 0, 0};
    // A rotation of (0, 0, 0, 1) followed by the position. The path is reckoned from simulated
    // time zero, so the drift up to now is taken off x: at 2 s the start is -0.7, and 0.2 of drift
    // brings the poster to -0.5 at that moment.
    const float posterStart[7] = {
        0,    0,    0, 1, -0.5f - drift[0] * static_cast<float>(static_cast<double>(now) / 1e9),
        1.4f, -2.5f};
    sim_image_target_set_path(poster, posterStart, drift);
    // Status changes are given with the time they take effect: 1 is limited, 2 is lost and 0 is
    // back to normal.
    sim_image_target_set_status(card, now, 1);
    sim_image_target_set_status(card, now + kSecond, 0);
    // Multiplied before dividing, so the integer arithmetic gives exactly 1.5 seconds.
    sim_image_target_set_status(sign, now + kSecond * 3 / 2, 2);
    sim_image_target_set_status(sign, now + kSecond * 2, 0);
}

void PrintTargets() {
    for (const DemoImage& image : kImages) {
        SimImageTarget target{};
        // A target the device does not know is passed over, so the list can be shorter after the
        // database is withdrawn.
        if (sim_image_target_state(sim_image_target_find(image.name), &target) == 0) continue;
        std::printf("    target %-6s %ux%u, longer side %.2f m, %s, %s\n", image.name, target.width,
                    target.height, target.longerSide, target.enabled ? "enabled" : "disabled",
                    target.stationary ? "stationary" : "moving");
    }
}

}  // namespace

void RunImageTrackingDemo(const veyrahost::HostSimulator& host, uint32_t frames) {
    std::printf("image tracking:\n");
    ImageExports e{};
    if (!FindExports(host, &e)) {
        std::printf("  image tracking exports missing\n");
        return;
    }
    // Lives until the function returns, so the input provider is stopped only after the tracking
    // provider has been destroyed.
    const InputSession input(host);
    // The demo goes on without input, since the database and tracker calls can still be shown.
    if (input.callbacks == nullptr) std::printf("  no input provider: no snapshots, no poses\n");

    void* provider = e.construct();
    void* database = e.constructDatabase();
    // The tracker is created inside this printf, so the statement must stay even if its output is
    // not wanted; the same holds for the limit on moving images below.
    std::printf("  native tracker created: %u\n", e.createTracker(provider));
    for (uint32_t i = 0; i < std::size(kImages); ++i) {
        const std::vector<uint8_t> pixels =
            Pixels(kImages[i].pattern, static_cast<uint8_t>(60 * i));
        const veyrahost::ReferenceImageRecord record = RecordOf(i);
        const uint8_t added =
            e.addImage(database, provider, &record, pixels.data(), kSide, kSide, kImages[i].name);
        std::printf("  added %-6s %.2f x %.2f m: %u\n", kImages[i].name, record.size[0],
                    record.size[1], added);
    }
    std::printf("  database holds %u images\n", e.imageCount(database));
    std::printf("  at most 2 moving images: %u\n", e.setMaxMoving(provider, 2));
    e.setDatabase(provider, database);
    uint8_t enabled = 0;
    // Asks the device, not the plug-in, whether tracking was switched on; the other two results
    // are not wanted.
    sim_image_tracker_last(nullptr, nullptr, &enabled);
    std::printf("  database handed over; tracking %s\n", enabled ? "on" : "off");
    g_Start = sim_time_ns();
    ScriptDevice();

    std::printf("  %u frames at 60 Hz:\n", frames);
    // Keeps the frame numbers above the device's current one, so that none of an earlier section's
    // numbers comes up again.
    const uint64_t firstFrame = sim_frame() + 1;
    for (uint32_t frame = 1; frame <= frames; ++frame) {
        // Clock and frame number move first, then the input update takes the snapshot, and only
        // then are the changes acquired; another order would pair the images with an older frame's
        // poses.
        sim_advance_time(kFrameNanoseconds);
        sim_set_frame(firstFrame + frame);
        input.Update();
        RunFrame(e, provider, frame, frame == 1);
    }
    PrintTargets();

    // A null database withdraws the current one. The extra frame after it is printed in any case,
    // so that the effect on the lists can be seen.
    e.setDatabase(provider, nullptr);
    std::printf("  database withdrawn:\n");
    sim_advance_time(kFrameNanoseconds);
    input.Update();
    RunFrame(e, provider, frames + 1, true);
    PrintTargets();
    // The provider goes before the database it was given, and the reference from constructDatabase
    // is given back last.
    e.destroy(provider);
    e.release(database);
    std::printf("  trackers live after Veyra_ImageTracking_Destroy: %u\n",
                sim_image_tracker_count());
}
